// The export's clipboard text, in the two forms other programs read.
#include "platform/Clipboard.h"

#include "platform/Cp1251.h"
#include "errors/Error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <cstring>

namespace tarvik {
namespace {

const QString kPlain = QStringLiteral("text/plain");
const QString kWindows1251 = QStringLiteral("text/plain;charset=windows-1251");

// Pieces of this many bytes are re-encoded at a time: a whole directory is
// hundreds of megabytes in each form.
constexpr qsizetype kPiece = 1 << 20;

// The text held in one form only. First UTF-8, which other programs mostly
// ask for and which Qt hands out without a copy (and turns into a QString
// when this program asks for text()). When a program asks for Windows-1251
// and every character has a byte there, the UTF-8 is re-encoded in place and
// the Windows-1251 form held instead (a byte a character is never longer);
// a later request for UTF-8 turns it back. Otherwise the asked form is
// encoded piece by piece and not kept.
class ClipboardText : public QMimeData {
public:
    explicit ClipboardText(QByteArray utf8) : held_(std::move(utf8)) {}

    QStringList formats() const override { return {kPlain, kWindows1251}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == kPlain || mimeType == kWindows1251; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType == kPlain)
            return heldWindows1251_ ? utf8() : held_;
        if (mimeType == kWindows1251)
            return heldWindows1251_ ? held_ : windows1251();
        return {};
    }

private:
    // The held form, another form made from it: decoded a piece at a time,
    // each piece encoded at once.
    template <class Encode>
    static QByteArray reencoded(const QByteArray& from, QStringDecoder decoder, qsizetype size, Encode encode)
    {
        QByteArray to;
        to.reserve(size);
        for (qsizetype at = 0; at < from.size(); at += kPiece)
            to += encode(decoder.decode(QByteArrayView(from).sliced(at, std::min(kPiece, from.size() - at))));
        return to;
    }

    QByteArray utf8() const
    {
        // Windows-1251 letters take up to three bytes in UTF-8.
        QByteArray text = reencoded(held_, QStringDecoder("windows-1251"), held_.size() * 3,
                                    [](const QString& piece) { return piece.toUtf8(); });
        if (held_.isDetached()) {
            held_ = text;  // no program is being handed the Windows-1251 form: UTF-8 is held again
            heldWindows1251_ = false;
        }
        return text;
    }

    QByteArray windows1251() const
    {
        if (held_.isDetached() && encodesWhole())
            return encodeInPlace();
        // One byte a UTF-16 unit: every byte but a continuation begins one,
        // and a four-byte sequence makes two.
        qsizetype units = 0;
        for (const char byte : held_)
            units += (byte & 0xC0) != 0x80 ? ((byte & 0xF8) == 0xF0 ? 2 : 1) : 0;
        return reencoded(held_, QStringDecoder(QStringDecoder::Utf8), units,
                         [](const QString& piece) { return toWindows1251(piece); });
    }

    // Whether every character of the UTF-8 text has a Windows-1251 byte.
    bool encodesWhole() const
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        for (qsizetype at = 0; at < held_.size(); at += kPiece) {
            if (!isWindows1251(decoder.decode(QByteArrayView(held_).sliced(at, std::min(kPiece, held_.size() - at)))))
                return false;
        }
        return true;
    }

    // Each piece's bytes are written where its characters began or before:
    // a character never takes more bytes in Windows-1251 than in UTF-8.
    QByteArray encodeInPlace() const
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const qsizetype size = held_.size();
        char* bytes = held_.data();
        qsizetype written = 0;
        for (qsizetype at = 0; at < size; at += kPiece) {
            const QByteArray piece =
                toWindows1251(decoder.decode(QByteArrayView(bytes + at, std::min(kPiece, size - at))));
            std::memcpy(bytes + written, piece.constData(), std::size_t(piece.size()));
            written += piece.size();
        }
        held_.truncate(written);
        held_.squeeze();
        heldWindows1251_ = true;
        return held_;
    }

    mutable QByteArray held_;
    mutable bool heldWindows1251_ = false;
};

}  // namespace

void placeClipboardText(QString text)
{
    QByteArray utf8 = text.toUtf8();
    text = QString();  // the caller's text was moved in: freed before the clipboard takes its form
    placeClipboardUtf8(std::move(utf8));
}

void placeClipboardUtf8(QByteArray utf8)
{
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        throw Error(QStringLiteral("Не удалось открыть буфер обмена"));

    auto* data = new ClipboardText(std::move(utf8));  // Owned by the clipboard once set.
    clipboard->setMimeData(data);

    // The platform may refuse ownership (another program holds the clipboard);
    // then what is on the clipboard is not our text.
    if (clipboard->mimeData() != data)
        throw Error(QStringLiteral("Не удалось поместить данные в буфер обмена"));
}

}  // namespace tarvik
