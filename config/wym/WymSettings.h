#pragma once
// Per-user program settings registered by integer id, each with a key and an optional
// default, read and written as single values or arrays through a storage proxy. Nothing is
// cached: every read asks the store and every write goes to it at once.
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class QSignalMapper;

namespace wym {

class WymSettingsProxy;

class WymSettings : public QObject {
    Q_OBJECT

public:
    explicit WymSettings(QObject* parent = nullptr);
    // Deletes the proxies, which writes the store out.
    ~WymSettings() override;

    // Stores the default of every setting whose value reads as invalid.
    virtual void storeMissingDefaults();
    // Removes the stored value of every registered setting, then stores missing defaults.
    // Every registered setting is removed whatever `all` says.
    virtual void reset(bool all = true);

    // Widget binding: the widget shows the setting and every edit is stored at once. Widgets
    // are recognised by their exact class name (QLineEdit, RangeLineEdit, QCheckBox,
    // QRadioButton, QComboBox, QSpinBox); any other object is mapped but not connected.
    virtual void bindArrayWidget(QObject* widget, int id, int index, bool disconnectFirst = false);
    virtual void bindWidgetMapped(QObject* widget, int mapId, const QVariant& value,
                                  bool disconnectFirst = false);
    virtual void bindWidget(QObject* widget, int id, bool disconnectFirst = false);
    virtual void unbindWidget(QObject* widget);

public slots:
    // Stores the value of the widget mapped to `mapId` (id, or id * 1000000 + element index).
    virtual void settingChanged(int mapId);

public:
    // Registers (or re-registers) a setting with the current proxy. An invalid or empty-text
    // default counts as none; a later call keeps the earlier default when it brings none.
    virtual void addSetting(int id, const QString& key, const QVariant& defaultValue = QVariant());

    // The stored value, else the default; invalid for an unregistered id.
    QVariant value(int id) const;
    QVariant defaultValue(int id) const;
    // Nothing for an unregistered id.
    void setValue(int id, const QVariant& value);

    // Arrays: one "data" entry per element under the setting's key.
    QVariantList arrayValues(int id) const;
    void setArrayValues(int id, const QVariantList& values);
    // Invalid when the index lies outside the array.
    QVariant arrayValue(int id, int index) const;
    QVariant arrayValueIfKnown(int id, int index) const;
    // Replaces one element; an index outside the array leaves it as it was.
    void setArrayValue(int id, int index, const QVariant& value);
    // Index -1 sets the plain value, any other index an array element.
    void setValueAt(int id, int index, const QVariant& value);

signals:
    void statusMessage(const QString& message);

protected:
    WymSettingsProxy* proxyFor(int id) const;

private:
    static constexpr int arrayIdFactor = 1000000;

    QMap<int, QString> keys;
    QMap<int, QVariant> defaults;
    std::unique_ptr<QSignalMapper> mapper;
    QMap<int, WymSettingsProxy*> proxyOf;
    // The last one is the current one.
    std::vector<std::unique_ptr<WymSettingsProxy>> proxies;
};

} // namespace wym
