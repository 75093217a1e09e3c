#include "config/wym/WymSettings.h"

#include <QFile>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

// The configuration tests link no widget library, so these stand-ins carry the class names
// that widget binding recognises, with the property and change signal of the real widgets.
class RangeLineEdit : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    QString text() const { return current; }
    // An equal text returns early without a signal, so each later setText in the tests is a real
    // change and is heard exactly once by a bound setting or a counting listener.
    void setText(const QString& text) {
        if (text == current)
            return;
        current = text;
        emit textChanged(current);
    }
signals:
    void textChanged(const QString& text);

private:
    QString current;
};

class QCheckBox : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)
public:
    bool isChecked() const { return current; }
    void setChecked(bool checked) {
        if (checked == current)
            return;
        current = checked;
        emit toggled(current);
    }
signals:
    void toggled(bool checked);

private:
    // Starts at false, the same as Flag's registered default, so the bound check box reads false
    // whether or not binding writes to it.
    bool current = false;
};

class QSpinBox : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
public:
    int value() const { return current; }
    void setValue(int value) {
        if (value == current)
            return;
        current = value;
        emit valueChanged(current);
    }
signals:
    void valueChanged(int value);

private:
    // Starts at 0 while Number's default is 1, so spin.value() reading 1 after binding shows that
    // the default was written into the widget.
    int current = 0;
};

// Looks like a line edit but is no class that binding knows.
class OtherEdit : public RangeLineEdit {
    Q_OBJECT
};

namespace {

// List is id 1 so that its bound elements use the map ids tested below; id 0 is left out here and
// is tested with a separate object.
enum Id { List = 1, WithDefault = 2, Plain = 3, EmptyText = 4, Flag = 5, Number = 6 };

class WymSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing comes before construction so the new object starts from an empty store rather
        // than from keys left by an earlier run.
        clearStore();
        settings = std::make_unique<wym::WymSettings>();
        registerSettings(*settings);
    }
    void TearDown() override {
        // The object is dropped first and the store cleared after, so the clearing also covers
        // whatever the object leaves behind as it goes.
        settings.reset();
        clearStore();
    }

    static void registerSettings(wym::WymSettings& s) {
        s.addSetting(List, "list");
        // WithDefault gets 7, and EmptyText gets an empty QString, which the tests show counts as
        // no default at all; List and Plain get none.
        s.addSetting(WithDefault, "with_default", 7);
        s.addSetting(Plain, "plain");
        s.addSetting(EmptyText, "empty_text", QString(""));
        s.addSetting(Flag, "flag", false);
        s.addSetting(Number, "number", 1);
    }
    static void clearStore() {
        QSettings store;
        store.clear();
        store.sync();
    }
    // allKeys lists keys at every level, so array entries show up as "list/size" and
    // "list/<n>/data".
    static QStringList storedKeys() { return QSettings().allKeys(); }

    std::unique_ptr<wym::WymSettings> settings;
};

// Builds the QVariantList of QString that arrayValues returns, so whole lists compare with == in
// the expectations.
QVariantList texts(std::initializer_list<const char*> items) {
    QVariantList list;
    for (const char* item : items)
        list.append(QString::fromLatin1(item));
    return list;
}

// value falls back from the stored value to the default and then to an invalid QVariant; an
// unregistered id such as 99 is invalid on every path.
TEST_F(WymSettingsTest, ValueIsStoredValueElseDefaultElseInvalid) {
    EXPECT_EQ(settings->value(WithDefault).toInt(), 7);
    EXPECT_FALSE(settings->value(Plain).isValid());
    EXPECT_FALSE(settings->value(99).isValid());
    EXPECT_FALSE(settings->defaultValue(99).isValid());
    EXPECT_FALSE(settings->defaultValue(Plain).isValid());

    settings->setValue(WithDefault, 3);
    settings->setValue(Plain, "text");
    EXPECT_EQ(settings->value(WithDefault).toInt(), 3);
    EXPECT_EQ(settings->value(Plain).toString(), "text");
    EXPECT_EQ(settings->defaultValue(WithDefault).toInt(), 7);
    // The store key is the name given at registration, here "plain".
    EXPECT_EQ(QSettings().value("plain").toString(), "text");
}

// None of the three setters writes anything for an id that was never registered, and the readers
// return empty or invalid results.
TEST_F(WymSettingsTest, UnregisteredIdStoresNothing) {
    settings->setValue(99, "x");
    settings->setArrayValues(99, texts({"a"}));
    settings->setValueAt(99, 0, "y");
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_TRUE(settings->arrayValues(99).isEmpty());
    EXPECT_FALSE(settings->arrayValueIfKnown(99, 0).isValid());
}

TEST_F(WymSettingsTest, EmptyTextDefaultIsNoDefault) {
    EXPECT_FALSE(settings->defaultValue(EmptyText).isValid());
    EXPECT_FALSE(settings->value(EmptyText).isValid());
    settings->storeMissingDefaults();
    // Every default reads through already, so nothing needs storing.
    EXPECT_TRUE(storedKeys().isEmpty());
}

// Registering again with no default, or with an empty QString, keeps 7, while the new key name
// takes effect at once: only "renamed" is stored, never "with_default".
TEST_F(WymSettingsTest, ReRegisteringKeepsDefaultUnlessANewOneIsGiven) {
    settings->addSetting(WithDefault, "renamed");
    EXPECT_EQ(settings->defaultValue(WithDefault).toInt(), 7);
    settings->addSetting(WithDefault, "renamed", QString());
    EXPECT_EQ(settings->defaultValue(WithDefault).toInt(), 7);
    settings->setValue(WithDefault, 5);
    EXPECT_EQ(storedKeys(), QStringList{"renamed"});

    settings->addSetting(WithDefault, "renamed", 9);
    EXPECT_EQ(settings->defaultValue(WithDefault).toInt(), 9);
}

TEST_F(WymSettingsTest, StoreMissingDefaultsReplacesAnInvalidStoredValue) {
    // A stored invalid QVariant counts as a stored value and hides the default, so value reads
    // invalid rather than 7 until storeMissingDefaults writes 7 into the store.
    settings->setValue(WithDefault, QVariant());
    EXPECT_FALSE(settings->value(WithDefault).isValid());
    settings->storeMissingDefaults();
    EXPECT_EQ(settings->value(WithDefault).toInt(), 7);
    EXPECT_EQ(QSettings().value("with_default").toInt(), 7);
}

TEST_F(WymSettingsTest, ResetRemovesRegisteredValuesOnly) {
    settings->setValue(WithDefault, 3);
    settings->setValue(Plain, "text");
    settings->setArrayValues(List, texts({"a", "b"}));
    QSettings().setValue("foreign", "kept");

    // reset(true) removes the keys of every registered setting, array keys included, and leaves
    // the foreign key; value then falls back to the default again.
    settings->reset(true);
    EXPECT_EQ(storedKeys(), QStringList{"foreign"});
    EXPECT_EQ(settings->value(WithDefault).toInt(), 7);
    EXPECT_FALSE(settings->value(Plain).isValid());
    EXPECT_TRUE(settings->arrayValues(List).isEmpty());
}

TEST_F(WymSettingsTest, ValuesSurviveANewSettingsObject) {
    settings->setValue(Plain, QStringLiteral("caf\u00e9"));
    settings->setValue(Flag, true);
    settings->setValue(Number, 42);
    settings->setArrayValues(List, texts({"3D9.1BF1A2B3C4", "3D9.1BF1A2B3C5"}));
    // The file name is read while the fixture's object still exists, because the next line
    // destroys that object.
    const QString file = QSettings().fileName();
    settings.reset();

    // The store is on disk once the last object is gone.
    EXPECT_TRUE(QFile::exists(file));
    // A second object registered the same way reads back the text, bool, int and array that the
    // first object wrote.
    wym::WymSettings again;
    registerSettings(again);
    EXPECT_EQ(again.value(Plain).toString(), QStringLiteral("caf\u00e9"));
    EXPECT_TRUE(again.value(Flag).toBool());
    EXPECT_EQ(again.value(Number).toInt(), 42);
    EXPECT_EQ(again.arrayValues(List), texts({"3D9.1BF1A2B3C4", "3D9.1BF1A2B3C5"}));
}

// Elements follow the QSettings array layout: a size key plus element i under "list/<i+1>/data".
// Three elements give size 3, with "a" at 1 and "c" at 3.
TEST_F(WymSettingsTest, ArrayIsOneDataEntryPerElementNumberedFromOne) {
    settings->setArrayValues(List, texts({"a", "b", "c"}));
    QSettings store;
    EXPECT_EQ(store.value("list/size").toInt(), 3);
    EXPECT_EQ(store.value("list/1/data").toString(), "a");
    EXPECT_EQ(store.value("list/3/data").toString(), "c");
}

TEST_F(WymSettingsTest, ShorterArrayLeavesNoOldElements) {
    settings->setArrayValues(List, texts({"a", "b", "c", "d", "e"}));
    // Writing two elements after five removes the old elements 3 to 5 rather than overwriting only
    // the first two.
    settings->setArrayValues(List, texts({"x", "y"}));
    EXPECT_EQ(settings->arrayValues(List), texts({"x", "y"}));
    QSettings store;
    EXPECT_EQ(store.value("list/size").toInt(), 2);
    EXPECT_FALSE(store.contains("list/3/data"));
    EXPECT_FALSE(store.contains("list/5/data"));

    settings->setArrayValues(List, QVariantList());
    EXPECT_TRUE(settings->arrayValues(List).isEmpty());
}

// arrayValue is zero-based: index 2 of three gives "c", while 3, 5 and -1 all give an invalid
// QVariant.
TEST_F(WymSettingsTest, ArrayElementsInsideAndOutsideTheArray) {
    settings->setArrayValues(List, texts({"a", "b", "c"}));
    EXPECT_EQ(settings->arrayValue(List, 2).toString(), "c");
    EXPECT_FALSE(settings->arrayValue(List, 5).isValid());
    EXPECT_FALSE(settings->arrayValue(List, 3).isValid());
    EXPECT_FALSE(settings->arrayValue(List, -1).isValid());

    // Out-of-range writes are ignored and never grow the array.
    settings->setArrayValue(List, 5, "z");
    settings->setArrayValue(List, -1, "z");
    EXPECT_EQ(settings->arrayValues(List), texts({"a", "b", "c"}));

    settings->setArrayValue(List, 1, "q");
    // setValueAt with an index of 0 or more writes an array element; with -1 it writes the plain
    // value, as the last step shows.
    settings->setValueAt(List, 2, "r");
    EXPECT_EQ(settings->arrayValues(List), texts({"a", "q", "r"}));

    settings->setValueAt(Plain, -1, "plain value");
    EXPECT_EQ(settings->value(Plain).toString(), "plain value");
}

TEST_F(WymSettingsTest, BoundWidgetsShowAndStoreTheirSetting) {
    RangeLineEdit edit;
    QCheckBox check;
    QSpinBox spin;
    settings->setValue(Plain, "shown");
    // Binding copies the current value into each widget: the edit gets the stored "shown", and the
    // check box and spin box get their defaults.
    settings->bindWidget(&edit, Plain);
    settings->bindWidget(&check, Flag);
    settings->bindWidget(&spin, Number);
    EXPECT_EQ(edit.text(), "shown");
    EXPECT_FALSE(check.isChecked());
    EXPECT_EQ(spin.value(), 1);
    // Binding alone writes nothing.
    EXPECT_EQ(storedKeys(), QStringList{"plain"});

    // Each setter emits its change signal, and the binding stores the new value under that
    // widget's id.
    edit.setText("edited");
    check.setChecked(true);
    spin.setValue(12);
    EXPECT_EQ(settings->value(Plain).toString(), "edited");
    EXPECT_TRUE(settings->value(Flag).toBool());
    EXPECT_EQ(settings->value(Number).toInt(), 12);

    // After unbinding, edits no longer reach the store.
    settings->unbindWidget(&edit);
    edit.setText("after unbinding");
    EXPECT_EQ(settings->value(Plain).toString(), "edited");
}

// Each element widget shows its own element, and edits go back to that element only. value(List)
// stays invalid, so no plain value is written under "list".
TEST_F(WymSettingsTest, BoundArrayElementOfIdOneUsesMapIdOneMillion) {
    settings->setArrayValues(List, texts({"a", "b"}));
    RangeLineEdit first;
    RangeLineEdit second;
    settings->bindArrayWidget(&first, List, 0);
    settings->bindArrayWidget(&second, List, 1);
    EXPECT_EQ(first.text(), "a");
    EXPECT_EQ(second.text(), "b");

    first.setText("A");
    second.setText("B");
    EXPECT_EQ(settings->arrayValues(List), texts({"A", "B"}));
    EXPECT_FALSE(settings->value(List).isValid());

    // The decoding on its own: map id 1000000 is element 0 of id 1.
    settings->settingChanged(1000000);
    EXPECT_EQ(settings->arrayValues(List), texts({"A", "B"}));
    first.setText("again");
    EXPECT_EQ(settings->arrayValue(List, 0).toString(), "again");
}

TEST_F(WymSettingsTest, WidgetsThatCannotBeBoundStoreNothing) {
    settings->setValue(Plain, "shown");
    OtherEdit other;
    // OtherEdit derives from RangeLineEdit but has another class name, so binding ignores it: the
    // text stays empty and typing stores nothing.
    settings->bindWidget(&other, Plain);
    EXPECT_EQ(other.text(), "");
    other.setText("typed");
    EXPECT_EQ(settings->value(Plain).toString(), "shown");

    // Id 0 has no array elements: its element map ids would read as plain ids.
    wym::WymSettings zero;
    zero.addSetting(0, "zero");
    zero.setArrayValues(0, texts({"a"}));
    RangeLineEdit edit;
    // The element binding for id 0 is refused: the widget is not filled, and edits change neither
    // the array nor a plain value.
    zero.bindArrayWidget(&edit, 0, 0);
    EXPECT_EQ(edit.text(), "");
    edit.setText("typed");
    EXPECT_EQ(zero.arrayValues(0), texts({"a"}));
    EXPECT_FALSE(zero.value(0).isValid());

    // Null widgets must be accepted; the test only requires that these calls return.
    settings->bindWidget(nullptr, Plain);
    settings->bindArrayWidget(nullptr, List, 0);
}

TEST_F(WymSettingsTest, DisconnectFirstDropsTheWidgetsOtherConnections) {
    RangeLineEdit edit;
    int heard = 0;
    QObject listener;
    QObject::connect(&edit, &RangeLineEdit::textChanged, &listener, [&heard] { ++heard; });
    // With true, the widget's existing connections are dropped before binding, so the counting
    // lambda never runs while the setting still receives the edit.
    settings->bindWidget(&edit, Plain, true);
    edit.setText("typed");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(settings->value(Plain).toString(), "typed");

    RangeLineEdit kept;
    QObject::connect(&kept, &RangeLineEdit::textChanged, &listener, [&heard] { ++heard; });
    // With false, the earlier listener stays connected and counts the edit once, next to the
    // binding.
    settings->bindWidget(&kept, EmptyText, false);
    kept.setText("typed too");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(settings->value(EmptyText).toString(), "typed too");
}

} // namespace

#include "WymSettingsTest.moc"
