#pragma once
// Storage backend of the settings framework: a keyed store with arrays.
#include <QString>
#include <QVariant>

namespace wym {

class WymSettingsProxy {
public:
    WymSettingsProxy() = default;
    WymSettingsProxy(const WymSettingsProxy&) = delete;
    WymSettingsProxy& operator=(const WymSettingsProxy&) = delete;
    virtual ~WymSettingsProxy();

    virtual void setValue(const QString& key, const QVariant& value) = 0;
    // The stored value, or `defaultValue` when nothing is stored under the key.
    virtual QVariant value(const QString& key, const QVariant& defaultValue) const = 0;
    // Opens an array for reading and returns its size.
    virtual int beginReadArray(const QString& key) = 0;
    virtual void beginWriteArray(const QString& key, int size) = 0;
    virtual void setArrayIndex(int i) = 0;
    virtual void endArray() = 0;
    // Removes the stored value, or the whole array, of the key.
    virtual void remove(const QString& key) = 0;
};

} // namespace wym
