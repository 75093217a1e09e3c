/*
 * Backs the storage proxy with one QSettings built with no arguments, so values go to the per-user
 * store of the application's organisation and application names. Each method forwards unchanged,
 * so callers must keep the QSettings order for arrays: begin, setArrayIndex for each element, then
 * endArray.
 */
#include "config/wym/WymQtSettingsProxy.h"

#include <QSettings>

namespace wym {

WymQtSettingsProxy::WymQtSettingsProxy() : settings(std::make_unique<QSettings>()) {}

WymQtSettingsProxy::~WymQtSettingsProxy() = default;

void WymQtSettingsProxy::setValue(const QString& key, const QVariant& value) {
    settings->setValue(key, value);
}

QVariant WymQtSettingsProxy::value(const QString& key, const QVariant& defaultValue) const {
    return settings->value(key, defaultValue);
}

int WymQtSettingsProxy::beginReadArray(const QString& key) {
    return settings->beginReadArray(key);
}

void WymQtSettingsProxy::beginWriteArray(const QString& key, int size) {
    settings->beginWriteArray(key, size);
}

void WymQtSettingsProxy::setArrayIndex(int i) {
    settings->setArrayIndex(i);
}

void WymQtSettingsProxy::endArray() {
    settings->endArray();
}

void WymQtSettingsProxy::remove(const QString& key) {
    settings->remove(key);
}

} // namespace wym
