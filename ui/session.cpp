#include "ui/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <vector>

#include "project/project_json.h"
#include "text/error.h"
#include "ui/error_display.h"
#include "ui/main_window.h"
#include "ui/questions.h"
#include "ui/save_file.h"

namespace quillmark::ui {
namespace {

QString SlotFile(const QString& folder, int slot) {
    return QDir(folder).filePath(QStringLiteral("session-%1.json").arg(slot));
}

QString SlotLock(const QString& folder, int slot) {
    return QDir(folder).filePath(QStringLiteral("session-%1.lock").arg(slot));
}

// The slots that have a session file, in ascending order.
std::vector<int> SlotsWithFiles(const QString& folder) {
    static const QRegularExpression kName(QStringLiteral("^session-([1-9][0-9]{0,5})\\.json$"));
    std::vector<int> taken;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = kName.match(name);
        if (match.hasMatch()) taken.push_back(match.captured(1).toInt());
    }
    std::sort(taken.begin(), taken.end());
    return taken;
}

}  // namespace

QString Session::DefaultFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    return QDir(state).filePath(QStringLiteral("quillmark"));
}

Session::Session(const QString& folder, Start start, QObject* parent)
    : QObject(parent), folder_(folder), start_(start) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kSaveDelay);
    connect(timer_, &QTimer::timeout, this, [this] { Save(false); });

    // The user's texts: a folder of the user's own, when Quillmark makes it.
    const QFileInfo info(folder_);
    if (!info.isDir() && (!QDir().mkpath(info.absolutePath()) ||
                          !QDir().mkdir(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner))) {
        slotsTaken_ = false;
        return;
    }
    const std::vector<int> withFiles = SlotsWithFiles(folder_);
    if (start_ == Start::OfferLastWork) {
        for (const int slot : withFiles) {
            if (TakeSlot(slot)) return;
        }
    }
    for (int slot = 1; slot <= kMostSlots; ++slot) {
        // A file there is another run's work, whether its window still runs or not.
        if (std::binary_search(withFiles.begin(), withFiles.end(), slot)) continue;
        if (TakeSlot(slot)) return;
    }
}

Session::~Session() = default;

bool Session::TakeSlot(int slot) {
    auto lock = std::make_unique<QLockFile>(SlotLock(folder_, slot));
    // Held as long as the window runs; only a lock whose process has ended is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError) slotsTaken_ = false;
        return false;
    }
    slot_ = slot;
    lock_ = std::move(lock);
    return true;
}

QString Session::FileName() const { return slot_ == 0 ? QString() : SlotFile(folder_, slot_); }

void Session::SetSaveDelay(std::chrono::milliseconds delay) { timer_->setInterval(delay); }

void Session::Keep(TForm1& window) {
    window_ = &window;
    if (slot_ == 0) {
        const QString folder = QDir::toNativeSeparators(folder_);
        ReportOnce(slotsTaken_ ? QStringLiteral("все места для сеансов в папке %1 заняты другими "
                                                "окнами")
                                     .arg(folder)
                               : QStringLiteral("в папку %1 нельзя записать").arg(folder));
        return;
    }
    if (start_ == Start::OfferLastWork) OfferLastWork(window);
    // Armed by the first change and not put off by later ones, so that steady typing is saved
    // every few seconds too.
    connect(&window, &TForm1::WorkChanged, this, [this] {
        if (!timer_->isActive()) timer_->start();
    });
    connect(&window, &TForm1::Closing, this, [this] { Save(true); });
}

void Session::OfferLastWork(TForm1& window) {
    const QString file = FileName();
    if (!QFileInfo::exists(file)) return;
    ProjectState state;
    try {
        state = ReadProjectFile(QFile::encodeName(file).toStdString());
    } catch (const Error& error) {
        // Kept for whoever can read it (a newer version) or mend it; this run starts afresh.
        const QString aside = file + QStringLiteral(".unread");
        QFile::remove(aside);
        QFile::rename(file, aside);
        const QString message = QStringLiteral("Прошлую работу не удалось восстановить. ") +
                                QString::fromUtf8(error.what()) +
                                QStringLiteral(".\nФайл оставлен как ") +
                                QDir::toNativeSeparators(aside);
        ShowErrorDisplay(&window, message.toStdString());
        return;
    }
    if (window.HoldsWork(state) && AskToRestoreWork(&window)) {
        window.RestoreWork(state);
    } else {
        QFile::remove(file);
    }
}

void Session::SaveNow() { Save(false); }

void Session::Save(bool closing) {
    timer_->stop();
    if (window_ == nullptr || slot_ == 0) return;
    try {
        const TForm1::Work work = window_->CurrentWork();
        const QString file = FileName();
        // While the window runs, any work is kept against a crash; after a close, only work
        // that exists nowhere else.
        if (!work.any || (closing && !work.unsaved)) {
            QFile::remove(file);
            return;
        }
        WriteWholeFileAtomically(file, ProjectJson(work.state));
    } catch (const Error& error) {
        const QString file = QDir::toNativeSeparators(FileName());
        // WriteWholeFileAtomically's two failures: no file could be made, or writing failed.
        ReportOnce(
            QString::fromUtf8(error.what()).startsWith(QLatin1String("Cannot create file"))
                ? QStringLiteral("файл %1 нельзя создать").arg(file)
                : QStringLiteral("файл %1 не удалось записать, возможно, диск полон").arg(file));
    } catch (const std::bad_alloc&) {
        ReportOnce(QStringLiteral("не хватает памяти"));
    }
}

void Session::ReportOnce(const QString& problem) {
    if (reported_) return;
    reported_ = true;
    const QString message =
        QStringLiteral("Работа не сохраняется до следующего запуска: ") + problem +
        QStringLiteral(
            ".\nВ окне ничего не потеряно; чтобы сохранить работу, сохраните проект "
            "(Ctrl+Shift+S)");
    ShowErrorDisplay(window_, message.toStdString());
}

}  // namespace quillmark::ui
