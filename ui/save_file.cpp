#include "ui/save_file.h"

#include <QSaveFile>

#include "text/error.h"

namespace quillmark::ui {
namespace {

void Write(const QString& fileName, std::string_view bytes, bool mayWriteInPlace) {
    QSaveFile file(fileName);
    file.setDirectWriteFallback(mayWriteInPlace);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Error("Cannot create file " + fileName.toStdString());
    }
    const auto size = static_cast<qint64>(bytes.size());
    // Flushed before the commit: a file small enough to stay in the buffer is written only
    // then, and commit() does not notice when that write fails (a full disk) but puts the
    // short file in place of the old one.
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        file.cancelWriting();
        throw Error("Stream write error");
    }
    if (!file.commit()) throw Error("Stream write error");
}

}  // namespace

void WriteWholeFile(const QString& fileName, std::string_view bytes) {
    Write(fileName, bytes, true);
}

void WriteWholeFileAtomically(const QString& fileName, std::string_view bytes) {
    Write(fileName, bytes, false);
}

}  // namespace quillmark::ui
