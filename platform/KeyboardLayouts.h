#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace tarvik {

// The input layouts of the session, named by 8-hex-digit identifiers
// ("00000419" Russian, "00000409" US English). Under X11 these are the XKB
// layout groups; elsewhere an in-process list.
class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    virtual QString activeLayoutName() = 0;             // GetKeyboardLayoutName
    virtual bool loadAndActivate(const QString& id) = 0;  // false when it is not available
    virtual void activateNext() = 0;                     // the next layout of the list, cyclic

    // The service the program uses; tests may replace it.
    static KeyboardLayouts& current();
    static void setCurrent(std::unique_ptr<KeyboardLayouts> service);
};

// A list kept in the process: used without an X display, and by tests.
class InProcessLayouts : public KeyboardLayouts {
public:
    explicit InProcessLayouts(QStringList ids = {QStringLiteral("00000409"), QStringLiteral("00000419")},
                              int active = 0);
    QString activeLayoutName() override;
    bool loadAndActivate(const QString& id) override;
    void activateNext() override;
    QStringList ids() const { return ids_; }
    int activations() const { return activations_; }

private:
    QStringList ids_;
    int active_;
    int activations_ = 0;
};

// The identifiers of XKB layouts (the comma-separated list of the session,
// "us,ru"), in group order: a known language gives its Windows identifier, a
// language met again the next variant number ("00010409"), an unknown layout
// one of its own ("A0000001"), so that no two groups share an identifier.
QStringList identifiersOfXkbLayouts(const QStringList& layouts);

}  // namespace tarvik
