// The export's clipboard text, in the two forms other programs read.
#include "platform/Clipboard.h"

#include "platform/Cp1251.h"
#include "errors/Error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

namespace tarvik {
namespace {

const QString kPlain = QStringLiteral("text/plain");
const QString kWindows1251 = QStringLiteral("text/plain;charset=windows-1251");

// The text held in one form only, UTF-8, which other programs mostly ask
// for and which Qt hands out without a copy (and turns into a QString when
// this program asks for text()). The Windows-1251 form is encoded piece by
// piece when it is asked for and not kept: a whole directory is hundreds of
// megabytes in each form.
class ClipboardText : public QMimeData {
public:
    explicit ClipboardText(QByteArray utf8) : utf8_(std::move(utf8)) {}

    QStringList formats() const override { return {kPlain, kWindows1251}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == kPlain || mimeType == kWindows1251; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType == kPlain)
            return utf8_;
        if (mimeType == kWindows1251)
            return windows1251();
        return {};
    }

private:
    QByteArray windows1251() const
    {
        // One byte a UTF-16 unit: every byte but a continuation begins one,
        // and a four-byte sequence makes two.
        qsizetype units = 0;
        for (const char byte : utf8_)
            units += (byte & 0xC0) != 0x80 ? ((byte & 0xF8) == 0xF0 ? 2 : 1) : 0;
        QByteArray encoded;
        encoded.reserve(units);
        constexpr qsizetype kPiece = 1 << 20;
        QStringDecoder decoder(QStringDecoder::Utf8);
        for (qsizetype at = 0; at < utf8_.size(); at += kPiece)
            encoded += toWindows1251(decoder.decode(QByteArrayView(utf8_).sliced(at, std::min(kPiece, utf8_.size() - at))));
        return encoded;
    }

    QByteArray utf8_;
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
