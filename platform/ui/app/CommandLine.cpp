/*
 * Answers from Qt's argument list, fetched anew on each call.
 */
#include "platform/ui/app/CommandLine.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "platform/gfx/QtText.h"

// The list includes the program: 3 entries give 2, none gives 0.
int ParamCount() { return static_cast<int>(std::max<qsizetype>(QCoreApplication::arguments().size() - 1, 0)); }

AnsiString ParamStr(int index) {
  const QStringList arguments = QCoreApplication::arguments();
  if (index < 0 || index >= arguments.size()) return {};
  return AnsiString(FromQString(arguments[index]));
}
