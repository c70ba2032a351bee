#pragma once
// What a user sees wrong in a window at a glance, found without looking at a picture: a
// control lying over a sibling, a view or a group's title, a control or a text cut (any entry
// a list can show, chosen now or not, and a group's title among them), a button showing
// neither caption nor glyph, an empty view that does not paint its background, group titles
// padded unlike each other. A window is checked as it stands (shown, at whatever size the
// caller gave it); each fault comes back as one readable line, so that a test can print them
// all.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace layout_check {

// A view with nothing to show, and the colour it must fill itself with.
struct EmptyView {
  QWidget* widget;
  QColor background;
};

inline QString Describe(const QWidget& widget) {
  QString text;
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) text = button->text();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) text = label->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) text = group->title();
  QString name = widget.objectName().isEmpty() ? QString(widget.metaObject()->className()) : widget.objectName();
  if (!text.isEmpty()) name += " \"" + text + "\"";
  const QRect g = widget.geometry();
  name += QString(" at %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
  if (const QWidget* parent = widget.parentWidget(); parent && !widget.isWindow()) {
    name += " in " + (parent->objectName().isEmpty() ? QString(parent->metaObject()->className()) : parent->objectName());
  }
  return name;
}

// A widget that paints every pixel of itself (an image view, a histogram, a ruler) shows
// something everywhere: whatever lies over it hides part of that, however plain the widget.
inline bool IsView(const QWidget& widget) { return widget.testAttribute(Qt::WA_OpaquePaintEvent); }

// Group boxes and plain panels (a dialog's row of buttons among them) hold or frame other
// controls: lying under them is their job.
inline bool IsContainer(const QWidget& widget) {
  if (IsView(widget)) return false;
  return qobject_cast<const QGroupBox*>(&widget) || qobject_cast<const QDialogButtonBox*>(&widget) ||
         widget.metaObject() == &QFrame::staticMetaObject ||
         widget.metaObject() == &QWidget::staticMetaObject;
}

// Children of a scroll area's viewport are scrolled through it: being cut by it is the point.
inline bool IsScrolledContent(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
  return area && area->viewport() == parent;
}

// Where a group box's style puts its title, in the group's coordinates, as wide as the whole
// title (the toolkit cuts it at the group's edge); empty for a group without a title.
inline QRect TitleRect(const QGroupBox& group) {
  if (group.title().isEmpty()) return {};
  QStyleOptionGroupBox option;
  option.initFrom(&group);
  option.text = group.title();
  option.textAlignment = group.alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (group.isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (group.isFlat()) option.features |= QStyleOptionFrame::Flat;
  return group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
}

// The entry of a list that takes the most room in its field, and that room: its text, after
// its icon where it has one. An editable list's typed text counts as one of its entries.
struct ListEntry {
  QString text;
  int width;
};
inline ListEntry WidestEntry(const QComboBox& combo) {
  // The toolkit keeps this gap between an entry's icon and its text.
  constexpr int kIconGap = 4;
  const QFontMetrics metrics = combo.fontMetrics();
  ListEntry widest{combo.currentText(), metrics.horizontalAdvance(combo.currentText())};
  for (int i = 0; i < combo.count(); ++i) {
    const int icon = combo.itemIcon(i).isNull() ? 0 : combo.iconSize().width() + kIconGap;
    const int width = icon + metrics.horizontalAdvance(combo.itemText(i));
    if (width > widest.width) widest = {combo.itemText(i), width};
  }
  return widest;
}

// The room a control's own text and glyph need, where it has them; empty when it has none.
inline QSize NeededSize(const QWidget& widget) {
  const QFontMetrics metrics = widget.fontMetrics();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
    // The title keeps as far from the frame's right corner as from its left one.
    const QRect title = TitleRect(*group);
    return title.isEmpty() ? QSize() : QSize(title.right() + 1 + title.left(), title.bottom() + 1);
  }
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty() || label->pixmap().isNull() == false) return {};
    if (label->wordWrap()) return {0, label->heightForWidth(label->width())};
    return label->sizeHint();
  }
  if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget)) {
    return static_cast<const QAbstractButton&>(widget).text().isEmpty() ? QSize() : widget.sizeHint();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    const auto* tool = qobject_cast<const QToolButton*>(&widget);
    const bool textShown = !button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                                                         !button->icon().isNull());
    // The text may reach the frame, not go under it.
    const int margin = 2 * widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &widget);
    int width = textShown ? metrics.horizontalAdvance(QString(button->text()).remove('&')) + margin : 0;
    int height = textShown ? metrics.height() : 0;
    if (!button->icon().isNull()) {
      width += button->iconSize().width();
      height = std::max(height, button->iconSize().height());
    }
    return {width, height};
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
    // Whichever entry the user chooses is shown in the field left of the arrow: the widest
    // must fit there, not only the one chosen now.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int text = WidestEntry(*combo).width;
    return {text > field.width() ? combo->width() - field.width() + text : 0, metrics.height()};
  }
  if (qobject_cast<const QLineEdit*>(&widget)) return {0, metrics.height()};
  return {};
}

inline void CheckItemCells(const QAbstractItemView& view, std::vector<std::string>& faults) {
  const QAbstractItemModel* model = view.model();
  if (!model) return;
  const QRect shown = view.viewport()->rect();
  const QModelIndex root = view.rootIndex();
  for (int row = 0; row < model->rowCount(root); ++row) {
    for (int column = 0; column < model->columnCount(root); ++column) {
      const QModelIndex index = model->index(row, column, root);
      // A cell scrolled partly out of the view is not cut: only one narrower than its text.
      const QRect cell = view.visualRect(index);
      if (cell.isEmpty() || !shown.intersects(cell)) continue;
      const int needed = view.sizeHintForIndex(index).width();
      if (needed > cell.width()) {
        faults.push_back(QString("%1: cell %2,%3 \"%4\" needs %5 pixels, shows %6")
                             .arg(Describe(view))
                             .arg(row)
                             .arg(column)
                             .arg(index.data().toString())
                             .arg(needed)
                             .arg(cell.width())
                             .toStdString());
      }
    }
  }
}

// A group's title hides under its own controls, under any control beside it and under a
// group stacked above it (one below it is only its background): it must stay clear of them.
inline void CheckTitleCovers(const QWidget& parent, const std::vector<const QWidget*>& shown,
                             std::vector<std::string>& faults) {
  if (const auto* group = qobject_cast<const QGroupBox*>(&parent)) {
    const QRect title = TitleRect(*group);
    for (const QWidget* child : shown) {
      if (child->geometry().intersects(title)) {
        faults.push_back((Describe(*child) + " lies over the title of its group " + Describe(*group)).toStdString());
      }
    }
  }
  // Siblings come in their stacking order, the lowest first.
  for (std::size_t g = 0; g < shown.size(); ++g) {
    const auto* group = qobject_cast<const QGroupBox*>(shown[g]);
    if (!group) continue;
    const QRect title = TitleRect(*group).translated(group->pos());
    for (std::size_t s = 0; s < shown.size(); ++s) {
      const bool covers = IsContainer(*shown[s]) ? s > g && qobject_cast<const QGroupBox*>(shown[s]) : true;
      if (s != g && covers && shown[s]->geometry().intersects(title)) {
        faults.push_back((Describe(*shown[s]) + " lies over the title of " + Describe(*group)).toStdString());
      }
    }
  }
}

inline void CheckChildren(const QWidget& parent, const QWidget& window, std::vector<std::string>& faults) {
  std::vector<const QWidget*> shown;
  for (const QObject* object : parent.children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    if (!child || child->isWindow() || !child->isVisibleTo(&window) || child->geometry().isEmpty()) continue;
    shown.push_back(child);
  }
  CheckTitleCovers(parent, shown, faults);
  for (const QWidget* child : shown) {
    const QString name = Describe(*child);
    if (!IsScrolledContent(*child) && !parent.rect().contains(child->geometry())) {
      faults.push_back((name + " is cut by its parent").toStdString());
    }
    const QSize needed = NeededSize(*child);
    if (needed.width() > child->width() || needed.height() > child->height()) {
      QString fault = QString("%1 needs %2x%3 for its content").arg(name).arg(needed.width()).arg(needed.height());
      if (const auto* combo = qobject_cast<const QComboBox*>(child); combo && needed.width() > child->width()) {
        fault += " \"" + WidestEntry(*combo).text + "\"";
      }
      faults.push_back(fault.toStdString());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(child)) {
      const auto* tool = qobject_cast<const QToolButton*>(child);
      if (button->text().isEmpty() && button->icon().isNull() && !(tool && tool->arrowType() != Qt::NoArrow)) {
        faults.push_back((name + " shows neither caption nor glyph").toStdString());
      }
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(child)) CheckItemCells(*view, faults);
    CheckChildren(*child, window, faults);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (IsContainer(*shown[i])) continue;
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      if (IsContainer(*shown[j]) || !shown[i]->geometry().intersects(shown[j]->geometry())) continue;
      if (IsView(*shown[i]) || IsView(*shown[j])) {
        const bool firstIsView = IsView(*shown[i]);
        const QWidget& view = firstIsView ? *shown[i] : *shown[j];
        const QWidget& cover = firstIsView ? *shown[j] : *shown[i];
        faults.push_back((Describe(cover) + " covers the view " + Describe(view)).toStdString());
        continue;
      }
      faults.push_back((Describe(*shown[i]) + " overlaps " + Describe(*shown[j])).toStdString());
    }
  }
}

// Inside its edge (at most two pixels), every pixel of an empty view is its background.
inline void CheckEmptyView(const EmptyView& view, std::vector<std::string>& faults) {
  if (!view.widget->isVisible()) return;
  const QImage picture = view.widget->grab().toImage();
  const QRect inside = picture.rect().adjusted(2, 2, -2, -2);
  int wrong = 0;
  QColor first;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      if (pixel.rgb() == view.background.rgb()) continue;
      if (wrong++ == 0) first = pixel;
    }
  }
  if (wrong > 0) {
    faults.push_back(QString("%1 is empty but %2 pixels are not its background %3 (one is %4)")
                         .arg(Describe(*view.widget))
                         .arg(wrong)
                         .arg(view.background.name(), first.name())
                         .toStdString());
  }
}

// The blanks a title starts and ends with, which keep it off its group's frame line.
inline std::pair<qsizetype, qsizetype> TitlePadding(const QString& title) {
  qsizetype leading = 0, trailing = 0;
  while (leading < title.size() && title[leading] == ' ') ++leading;
  while (trailing < title.size() - leading && title[title.size() - 1 - trailing] == ' ') ++trailing;
  return {leading, trailing};
}

// The shown group titles of a window all keep the same distance from their frame lines: one
// title without the blanks of the others stands apart from them.
inline void CheckTitlePadding(const QWidget& window, std::vector<std::string>& faults) {
  const QGroupBox* first = nullptr;
  for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
    if (group->title().trimmed().isEmpty() || !group->isVisibleTo(&window)) continue;
    if (!first) {
      first = group;
    } else if (TitlePadding(group->title()) != TitlePadding(first->title())) {
      faults.push_back((Describe(*group) + " is padded unlike " + Describe(*first)).toStdString());
    }
  }
}

// The dots per inch the test program runs at (QT_FONT_DPI, else 96).
inline int RunDpi() {
  const char* dpi = std::getenv("QT_FONT_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

// When TOLVANE_LAYOUT_GRABS names a folder, the window's picture goes there as Name, the run's
// resolution and ".png", to be looked at.
inline void SaveGrab(QWidget& window, const std::string& name) {
  if (const char* folder = std::getenv("TOLVANE_LAYOUT_GRABS")) {
    window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + "-" + std::to_string(RunDpi()) + ".png"));
  }
}

// Every fault of the shown window Window, one line each; none for a sound window.
inline std::vector<std::string> Faults(const QWidget& window, const std::vector<EmptyView>& emptyViews = {}) {
  std::vector<std::string> faults;
  CheckChildren(window, window, faults);
  CheckTitlePadding(window, faults);
  for (const EmptyView& view : emptyViews) CheckEmptyView(view, faults);
  return faults;
}

}  // namespace layout_check
