#pragma once
// The per-user settings of the application's organisation and application names, kept in
// the platform settings store.
#include "config/wym/WymSettingsProxy.h"

#include <memory>

class QSettings;

namespace wym {

class WymQtSettingsProxy : public WymSettingsProxy {
public:
    WymQtSettingsProxy();
    // Writes the store out.
    ~WymQtSettingsProxy() override;

    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue) const override;
    int beginReadArray(const QString& key) override;
    void beginWriteArray(const QString& key, int size) override;
    void setArrayIndex(int i) override;
    void endArray() override;
    void remove(const QString& key) override;

private:
    std::unique_ptr<QSettings> settings;
};

} // namespace wym
