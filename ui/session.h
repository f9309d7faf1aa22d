#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>

class QLockFile;
class QTimer;

namespace quillmark::ui {

class TForm1;

// Keeps the user's work between runs: the window's state in a session file of the state folder,
// written a few seconds after a change and when the window closes, so that a run that is killed
// or crashes loses at most those seconds. The next start offers the work back when that run
// left work behind, or closed with work that exists nowhere else; after a close with nothing
// unsaved there is nothing to offer and the file is gone.
//
// Each window holds a slot of its own (session-N.json, locked by session-N.lock while the window
// runs), so that windows started at once never write each other's file. The file is replaced
// whole or not at all.
class Session : public QObject {
    Q_OBJECT

public:
    enum class Start {
        OfferLastWork,  // take a slot that a finished run left work in, and offer it back
        Empty,          // take a slot without work: what others left stays for a later start
    };

    // $XDG_STATE_HOME/quillmark, or ~/.local/state/quillmark where XDG_STATE_HOME is not set
    // (or not an absolute path, which the XDG rules ignore).
    static QString DefaultFolder();
    static constexpr std::chrono::milliseconds kSaveDelay{3000};
    // Slots beyond this many are not tried: so many windows at once are no use.
    static constexpr int kMostSlots = 32;

    // Takes a slot in `folder`, made when missing. A folder that cannot be made or written
    // leaves the session without a slot: the window works as before and Keep says so once.
    Session(const QString& folder, Start start, QObject* parent = nullptr);
    ~Session() override;

    // Offers the slot's work back (Start::OfferLastWork), then keeps the window's work from now
    // on. A file that cannot be read is put aside under another name and said so.
    void Keep(TForm1& window);

    // The session file of this window's slot; empty when it has none.
    QString FileName() const;
    void SetSaveDelay(std::chrono::milliseconds delay);
    // Writes the window's work at once, as the timer would.
    void SaveNow();

private:
    bool TakeSlot(int slot);
    void OfferLastWork(TForm1& window);
    void Save(bool closing);
    // Tells the user once per run that the work is not kept between runs.
    void ReportOnce(const QString& problem);

    QString folder_;
    Start start_;
    int slot_ = 0;
    std::unique_ptr<QLockFile> lock_;
    QPointer<TForm1> window_;
    QTimer* timer_ = nullptr;
    bool reported_ = false;
    // Whether a slot was missed only because other windows hold every one, not because the
    // folder cannot be written.
    bool slotsTaken_ = true;
};

}  // namespace quillmark::ui
