// The session's input layouts: the XKB groups of the X server when the
// program runs on X11, a list of our own otherwise.
#include "platform/KeyboardLayouts.h"

#include <QGuiApplication>
#include <QHash>

#ifdef TARVIK_HAVE_X11
// X11 headers come after Qt's: they define macros that clash with Qt names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef None
#undef Bool
#undef Status
#undef Unsorted
#endif

namespace tarvik {

namespace {

// The identifier used when no layout is known: United States English, in the same eight-digit form
// that identifiersOfXkbLayouts produces.
QString usEnglish()
{
    return QStringLiteral("00000409");
}

// The Windows language identifier of an XKB layout name.
int languageOfLayout(const QString& layout)
{
    static const QHash<QString, int> languages = {
        {QStringLiteral("us"), 0x0409},    {QStringLiteral("ru"), 0x0419},    {QStringLiteral("ua"), 0x0422},
        {QStringLiteral("by"), 0x0423},    {QStringLiteral("de"), 0x0407},    {QStringLiteral("fr"), 0x040C},
        {QStringLiteral("gb"), 0x0809},    {QStringLiteral("it"), 0x0410},    {QStringLiteral("es"), 0x040A},
        {QStringLiteral("pl"), 0x0415},    {QStringLiteral("cz"), 0x0405},    {QStringLiteral("sk"), 0x041B},
        {QStringLiteral("fi"), 0x040B},    {QStringLiteral("se"), 0x041D},    {QStringLiteral("no"), 0x0414},
        {QStringLiteral("dk"), 0x0406},    {QStringLiteral("nl"), 0x0413},    {QStringLiteral("be"), 0x080C},
        {QStringLiteral("ch"), 0x0807},    {QStringLiteral("pt"), 0x0816},    {QStringLiteral("br"), 0x0416},
        {QStringLiteral("tr"), 0x041F},    {QStringLiteral("gr"), 0x0408},    {QStringLiteral("hu"), 0x040E},
        {QStringLiteral("ro"), 0x0418},    {QStringLiteral("bg"), 0x0402},    {QStringLiteral("rs"), 0x0C1A},
        {QStringLiteral("hr"), 0x041A},    {QStringLiteral("si"), 0x0424},    {QStringLiteral("lt"), 0x0427},
        {QStringLiteral("lv"), 0x0426},    {QStringLiteral("ee"), 0x0425},    {QStringLiteral("kz"), 0x043F},
        {QStringLiteral("il"), 0x040D},    {QStringLiteral("ara"), 0x0401},   {QStringLiteral("jp"), 0x0411},
        {QStringLiteral("kr"), 0x0412},    {QStringLiteral("cn"), 0x0804},    {QStringLiteral("am"), 0x042B},
        {QStringLiteral("ge"), 0x0437},    {QStringLiteral("az"), 0x042C},    {QStringLiteral("uz"), 0x0843},
        {QStringLiteral("tj"), 0x0428},    {QStringLiteral("kg"), 0x0440},    {QStringLiteral("mn"), 0x0450},
        {QStringLiteral("ca"), 0x1009},    {QStringLiteral("latam"), 0x080A}, {QStringLiteral("is"), 0x040F},
        {QStringLiteral("ie"), 0x1809},    {QStringLiteral("in"), 0x4009},    {QStringLiteral("md"), 0x0418},
    };
    // Zero marks a layout that is not in the table; identifiersOfXkbLayouts then makes up an
    // identifier for it.
    return languages.value(layout, 0);
}

#ifdef TARVIK_HAVE_X11

// The XKB groups of the display the application talks to. The group list is
// read again on every call: the user may change it while the program runs.
class XkbLayouts : public KeyboardLayouts {
public:
    explicit XkbLayouts(Display* display) : display_(display) {}  // Not owned.

    // The position in the identifier list is the XKB group number. The list and the group are read
    // from different places and may disagree, so a group past the end of the list gives US
    // English.
    QString activeLayoutName() override
    {
        const QStringList ids = currentIds();
        const int group = activeGroup();
        return group >= 0 && group < ids.size() ? ids.at(group) : usEnglish();
    }

    // Nothing is loaded into the session: an identifier outside the current groups is refused and
    // the active group stays as it was.
    bool loadAndActivate(const QString& id) override
    {
        const int group = int(currentIds().indexOf(id));
        if (group < 0)
            return false;
        lockGroup(group);
        return true;
    }

    // Wraps from the last group to the first: with two layouts, group 1 gives (1 + 1) % 2 = 0.
    // With a single layout the server is not asked to do anything.
    void activateNext() override
    {
        const qsizetype count = currentIds().size();
        if (count > 1)
            lockGroup(int((activeGroup() + 1) % count));
    }

private:
    // Never empty: when the property cannot be read, the session counts as having one US layout.
    QStringList currentIds() const
    {
        QStringList layouts = rulesLayouts();
        if (layouts.isEmpty())
            layouts.append(QStringLiteral("us"));
        return identifiersOfXkbLayouts(layouts);
    }

    // _XKB_RULES_NAMES on the root window: rules, model, layouts, variants,
    // options, each ended by a zero byte; the layouts are comma-separated.
    QStringList rulesLayouts() const
    {
        // True asks only for an atom that already exists, so a server that never had the property
        // gives 0 and no new atom is created.
        const Atom property = XInternAtom(display_, "_XKB_RULES_NAMES", True);
        if (property == 0)
            return {};
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so up to 4096 bytes are read.
        const int status = XGetWindowProperty(display_, DefaultRootWindow(display_), property, 0, 1024, False,
                                              XA_STRING, &type, &format, &count, &remaining, &data);
        if (status != Success || !data)
            return {};
        // The bytes are copied into the QByteArray before the server's buffer is freed. A value of
        // evdev, pc105 and us,ru splits so that index 2 holds us,ru.
        const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), int(count)).split('\0');
        XFree(data);
        if (format != 8 || parts.size() < 3 || parts.at(2).isEmpty())
            return {};
        return QString::fromLatin1(parts.at(2)).split(QLatin1Char(','));
    }

    // The locked group is the one lockGroup sets, so a switch made here is seen by the next read.
    // If the state cannot be read, the first group is assumed.
    int activeGroup() const
    {
        XkbStateRec state{};
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return 0;
        return state.locked_group;
    }

    void lockGroup(int group)
    {
        XkbLockGroup(display_, XkbUseCoreKbd, unsigned(group));
        XSync(display_, False);  // the next read of the state sees the new group
    }

    Display* display_;
};

// Null means that XKB cannot be used, and current() then falls back to the in-process list. The
// platform name is checked first because a build with X11 support may still run on another
// platform, where there is no X display to ask.
std::unique_ptr<KeyboardLayouts> x11Layouts()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return nullptr;
    // The versions go in as those the program was built with, and the call overwrites them with
    // the server's; the other values are required by the call but not used.
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(x11->display(), &opcode, &event, &error, &major, &minor))
        return nullptr;
    return std::make_unique<XkbLayouts>(x11->display());
}

#else

std::unique_ptr<KeyboardLayouts> x11Layouts()
{
    return nullptr;
}

#endif

// The one slot for the service, filled by current() on demand or by setCurrent(). Being a local
// static, it is ready whenever it is first asked for.
std::unique_ptr<KeyboardLayouts>& service()
{
    static std::unique_ptr<KeyboardLayouts> current;
    return current;
}

}  // namespace

// Gives one identifier for each layout, in the same order, because XkbLayouts uses a position in
// the result as a group number; an unknown layout must therefore take a place too. The lower four
// hex digits are the language, the upper four count its earlier occurrences: us,ru,us becomes
// 00000409, 00000419, 00010409.
QStringList identifiersOfXkbLayouts(const QStringList& layouts)
{
    QStringList ids;
    QHash<int, int> seen;
    int unknown = 0;
    for (const QString& layout : layouts) {
        const int language = languageOfLayout(layout.trimmed());
        if (language == 0) {
            // Unknown layouts are numbered in order of appearance, A0000001, A0000002 and so on,
            // so an identifier of this kind depends on the layout list and not on the layout's
            // name.
            ids.append(QStringLiteral("A%1").arg(++unknown, 7, 16, QLatin1Char('0')).toUpper());
            continue;
        }
        // Counted by language, not by layout name: ro and md share 0x0418, so the second of them
        // becomes 00010418.
        const int variant = seen[language]++;
        ids.append(QStringLiteral("%1%2")
                       .arg(variant, 4, 16, QLatin1Char('0'))
                       .arg(language, 4, 16, QLatin1Char('0'))
                       .toUpper());
    }
    return ids;
}

// The choice is made once and kept. A first call before the application object exists settles on
// the in-process list, which stays until setCurrent() replaces it.
KeyboardLayouts& KeyboardLayouts::current()
{
    std::unique_ptr<KeyboardLayouts>& current = service();
    if (!current) {
        if (qGuiApp)
            current = x11Layouts();
        if (!current)
            current = std::make_unique<InProcessLayouts>();
    }
    return *current;
}

// The previous service is destroyed here, so references obtained from current() must not be used
// afterwards. Passing null makes the next current() choose again.
void KeyboardLayouts::setCurrent(std::unique_ptr<KeyboardLayouts> replacement)
{
    service() = std::move(replacement);
}

InProcessLayouts::InProcessLayouts(QStringList ids, int active)
    : ids_(ids.isEmpty() ? QStringList{usEnglish()} : std::move(ids)),
      active_(active >= 0 && active < ids_.size() ? active : 0)
{
}

QString InProcessLayouts::activeLayoutName()
{
    return ids_.at(active_);
}

// Only a successful switch counts as an activation, including one to the layout that is already
// active.
bool InProcessLayouts::loadAndActivate(const QString& id)
{
    const qsizetype index = ids_.indexOf(id);
    if (index < 0)
        return false;
    active_ = int(index);
    ++activations_;
    return true;
}

// With a single layout the index stays at 0, yet the activation is still counted.
void InProcessLayouts::activateNext()
{
    active_ = int((active_ + 1) % ids_.size());
    ++activations_;
}

}  // namespace tarvik
