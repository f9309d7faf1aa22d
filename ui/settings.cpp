/*
 * Each call reads or writes through a fresh default-constructed QSettings, so a read sees the last
 * write of this run; a key never written reads as false or 0.
 */
#include "ui/settings.h"

#include <QSettings>

namespace quillmark::ui {
namespace {

const QString kVisibleTextOnly = QStringLiteral("import/visibleTextOnly");
const QString kMetricsView = QStringLiteral("analysis/metricsView");

}  // namespace

bool VisibleTextOnly() { return QSettings().value(kVisibleTextOnly, false).toBool(); }

void SetVisibleTextOnly(bool on) { QSettings().setValue(kVisibleTextOnly, on); }

int MetricsView() { return QSettings().value(kMetricsView, 0).toInt(); }

void SetMetricsView(int view) { QSettings().setValue(kMetricsView, view); }

}  // namespace quillmark::ui
