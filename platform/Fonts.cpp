// The faces the windows name are Windows faces; Debian's nearest ones stand in.
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace tarvik {

namespace {

struct Substitution {
    const char* family;
    QStringList candidates;  // nearest look first
};

// Faces that are always there and read Cyrillic: the last resort of every name.
QStringList cyrillicFallbacks()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

// The general fallbacks are not repeated here: registerFontSubstitutions adds them behind each
// entry's own candidates.
const QList<Substitution>& substitutions()
{
    static const QList<Substitution> list = {
        {"Monotype Corsiva", {QStringLiteral("Z003"), QStringLiteral("URW Bookman")}},
        {"Lucida Calligraphy", {QStringLiteral("Z003"), QStringLiteral("URW Bookman")}},
        {"Haettenschweiler", {QStringLiteral("Yanone Kaffeesatz"), QStringLiteral("Liberation Sans Narrow")}},
        {"Arial Black", {QStringLiteral("Inter Black"), QStringLiteral("Inter"), QStringLiteral("Liberation Sans")}},
        {"Arial Narrow", {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow")}},
        {"Times New Roman", {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")}},
        {"MS Sans Serif", {QStringLiteral("Liberation Sans")}},
        {"Arial", {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}},
        {"New_Zelek", {QStringLiteral("URW Bookman"), QStringLiteral("C059"), QStringLiteral("Z003")}},
    };
    return list;
}

// A face that is not installed reports no writing systems, so this one test drops both missing
// faces and those without Cyrillic.
bool readsCyrillic(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

// Faces heavier than their family's regular weight by design.
QFont::Weight ownWeight(const QString& family)
{
    if (family == QLatin1String("Arial Black"))
        return QFont::Black;
    return QFont::Normal;
}

}  // namespace

// Keeps each entry's order of preference and leaves out repeats. Arial Black, with every face
// installed, gets Inter Black, Inter, Liberation Sans and DejaVu Sans, provided each reads
// Cyrillic; the second Liberation Sans, from the fallbacks, is skipped.
void registerFontSubstitutions()
{
    for (const Substitution& substitution : substitutions()) {
        QStringList chosen;
        for (const QString& candidate : substitution.candidates + cyrillicFallbacks()) {
            if (!chosen.contains(candidate) && readsCyrillic(candidate))
                chosen.append(candidate);
        }
        const QString family = QString::fromLatin1(substitution.family);
        // Inserting appends to a list already registered, so the old one goes first and a repeated
        // call gives the same result.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, chosen);
    }
}

// The font keeps the Windows name; Qt looks up the registered substitutes when it matches the font
// to a face.
QFont namedFont(const QString& family, int pixelSize, FontStyle style)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    const QFont::Weight weight = ownWeight(family);
    // Bold only ever raises the weight: Arial goes from Normal to Bold, but Arial Black stays
    // Black, which is already heavier.
    font.setWeight(style.bold && weight < QFont::Bold ? QFont::Bold : weight);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

}  // namespace tarvik
