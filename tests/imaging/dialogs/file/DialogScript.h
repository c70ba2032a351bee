#pragma once
// Running the file dialogs modally with the test acting as the user from inside the
// running dialog's event loop.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "imaging/dialogs/file/OpenRastekDialog.h"

inline QFileDialog* Running(const TOpenRastekDialog& dialog) {
  TFileDialogWindow* window = TFileDialogWindow::Find(dialog.Handle());
  return window ? window->Dialog() : nullptr;
}

// Runs the dialog with Script called once inside its event loop; the script ends the dialog.
inline bool RunScripted(TOpenRastekDialog& dialog, std::function<void(QFileDialog&)> script) {
  dialog.OnShow = [&dialog, script](TObject*) {
    QTimer::singleShot(0, [&dialog, script] {
      QFileDialog* running = Running(dialog);
      ASSERT_NE(running, nullptr);
      script(*running);
      if (running->isVisible()) running->reject();
    });
  };
  return dialog.Execute();
}

// Selects a file in the dialog's list as a click does.
inline void Select(QFileDialog& running, const std::string& path) {
  auto* list = running.findChild<QAbstractItemView*>("listView");
  auto* model = qobject_cast<QFileSystemModel*>(list->model());
  ASSERT_NE(model, nullptr);
  const QModelIndex index = model->index(QString::fromStdString(path));
  ASSERT_TRUE(index.isValid()) << path;
  list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Presses the dialog's Open (or Save) button.
inline void Confirm(QFileDialog& running) { QMetaObject::invokeMethod(&running, "accept", Qt::DirectConnection); }

inline void TypeName(QFileDialog& running, const QString& text) {
  running.findChild<QLineEdit*>("fileNameEdit")->setText(text);
}
inline QString TypedName(QFileDialog& running) { return running.findChild<QLineEdit*>("fileNameEdit")->text(); }

// Chooses filter entry Index (from 1) as picking it from the type list does.
inline void ChooseType(QFileDialog& running, int index) {
  auto* combo = running.findChild<QComboBox*>("fileTypeCombo");
  combo->setCurrentIndex(index - 1);
  emit combo->activated(index - 1);
}

// The toolkit lists a folder on a thread of its own, names first, sizes and types after:
// waits until the folder's every entry has its size.
inline void WaitForListing(QFileDialog& running, const std::string& folder) {
  auto* model = qobject_cast<QFileSystemModel*>(running.findChild<QAbstractItemView*>("listView")->model());
  ASSERT_NE(model, nullptr);
  const QModelIndex index = model->index(QString::fromStdString(folder));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    if (model->rowCount(index) == 0) return false;
    for (int row = 0; row < model->rowCount(index); ++row) {
      if (model->index(row, 1, index).data().toString().isEmpty()) return false;
    }
    return true;
  }));
}
