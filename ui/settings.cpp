#include "ui/settings.h"

#include <QSettings>

namespace quillmark::ui {
namespace {

const QString kVisibleTextOnly = QStringLiteral("import/visibleTextOnly");

}  // namespace

bool VisibleTextOnly() { return QSettings().value(kVisibleTextOnly, false).toBool(); }

void SetVisibleTextOnly(bool on) { QSettings().setValue(kVisibleTextOnly, on); }

}  // namespace quillmark::ui
