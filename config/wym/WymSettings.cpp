/*
 * Keeps a registry that maps each setting id to a store key, an optional default and the proxy
 * that was current when the id was registered. Every read and write goes straight through that
 * proxy, and arrays are always read and rewritten whole. Widgets are bound through one
 * QSignalMapper: binding shows the value and then connects the widget's change signal to the
 * mapper. The mapper's mappedInt reaches settingChanged, which decodes the map id and writes the
 * widget's property back through setValueAt. Array elements share the mapper under map ids of id *
 * 1000000 + index.
 */
#include "config/wym/WymSettings.h"

#include "config/wym/WymQtSettingsProxy.h"

#include <QByteArray>
#include <QSignalMapper>

#include <climits>

namespace wym {

namespace {

// Qt 6 no longer counts an empty text as a null variant; a default that is empty text still
// means "no default", so that it is never written to the store.
bool isNullDefault(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return true;
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

enum class WidgetKind { Text, Flag, Index, Number, Other };

WidgetKind widgetKind(const QObject* widget) {
    // The match is on the exact meta-object class name, so a subclass with any other name counts
    // as Other: it is mapped but never shown or connected.
    const QByteArray name = widget->metaObject()->className();
    if (name == "QLineEdit" || name == "RangeLineEdit")
        return WidgetKind::Text;
    if (name == "QCheckBox" || name == "QRadioButton")
        return WidgetKind::Flag;
    if (name == "QComboBox")
        return WidgetKind::Index;
    if (name == "QSpinBox")
        return WidgetKind::Number;
    return WidgetKind::Other;
}

} // namespace

// The mapper has no Qt parent; the unique_ptr owns it. The proxy built here becomes the current
// proxy that addSetting records for each id.
WymSettings::WymSettings(QObject* parent) : QObject(parent), mapper(new QSignalMapper) {
    proxies.push_back(std::make_unique<WymQtSettingsProxy>());
    connect(mapper.get(), &QSignalMapper::mappedInt, this, &WymSettings::settingChanged);
}

// The mapper goes first, so no mapped signal reaches settingChanged while proxies die. proxyOf
// holds raw pointers into proxies and is emptied before they are freed.
WymSettings::~WymSettings() {
    mapper.reset();
    proxyOf.clear();
    proxies.clear();
}

// Re-registering replaces the key and the proxy. defaults is only ever written here, never erased,
// so a null default keeps any earlier one.
void WymSettings::addSetting(int id, const QString& key, const QVariant& defaultValue) {
    keys[id] = key;
    proxyOf[id] = proxies.back().get();
    if (!isNullDefault(defaultValue))
        defaults[id] = defaultValue;
}

// An id without a recorded proxy falls back to the current proxy, the last one in proxies.
WymSettingsProxy* WymSettings::proxyFor(int id) const {
    const auto found = proxyOf.constFind(id);
    return found != proxyOf.constEnd() ? found.value() : proxies.back().get();
}

QVariant WymSettings::value(int id) const {
    const auto key = keys.constFind(id);
    if (key == keys.constEnd())
        return QVariant();
    // For an id without a default, QMap::value gives an invalid QVariant, so the read is invalid
    // only when the store holds nothing and no default exists.
    return proxyFor(id)->value(key.value(), defaults.value(id));
}

QVariant WymSettings::defaultValue(int id) const {
    return defaults.value(id);
}

void WymSettings::setValue(int id, const QVariant& value) {
    const auto key = keys.constFind(id);
    if (key == keys.constEnd())
        return;
    proxyFor(id)->setValue(key.value(), value);
}

// begin/endArray stay paired even when the size is 0; that case gives an empty list.
QVariantList WymSettings::arrayValues(int id) const {
    QVariantList values;
    const auto key = keys.constFind(id);
    if (key == keys.constEnd())
        return values;
    WymSettingsProxy* proxy = proxyFor(id);
    const int size = proxy->beginReadArray(key.value());
    for (int i = 0; i < size; ++i) {
        proxy->setArrayIndex(i);
        values.append(proxy->value(QStringLiteral("data"), QVariant()));
    }
    proxy->endArray();
    return values;
}

void WymSettings::setArrayValues(int id, const QVariantList& values) {
    const auto key = keys.constFind(id);
    if (key == keys.constEnd())
        return;
    WymSettingsProxy* proxy = proxyFor(id);
    // Old elements beyond the new size must not survive.
    proxy->remove(key.value());
    proxy->beginWriteArray(key.value(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        proxy->setArrayIndex(i);
        proxy->setValue(QStringLiteral("data"), values.at(i));
    }
    proxy->endArray();
}

// Reads the whole array to fetch one element.
QVariant WymSettings::arrayValue(int id, int index) const {
    const QVariantList values = arrayValues(id);
    if (index < 0 || index >= values.size())
        return QVariant();
    return values.at(index);
}

QVariant WymSettings::arrayValueIfKnown(int id, int index) const {
    if (!keys.contains(id))
        return QVariant();
    return arrayValue(id, index);
}

// The array is rewritten even when the index is outside it. Example: with [a, b] and index 5, the
// store is removed and rewritten as [a, b].
void WymSettings::setArrayValue(int id, int index, const QVariant& value) {
    QVariantList values = arrayValues(id);
    if (index >= 0 && index < values.size())
        values[index] = value;
    setArrayValues(id, values);
}

// settingChanged passes -1 for plain map ids, so here a widget edit picks between the plain value
// and an array element.
void WymSettings::setValueAt(int id, int index, const QVariant& value) {
    if (index == -1)
        setValue(id, value);
    else
        setArrayValue(id, index, value);
}

void WymSettings::reset(bool /*all*/) {
    for (auto key = keys.constBegin(); key != keys.constEnd(); ++key)
        proxyFor(key.key())->remove(key.value());
    storeMissingDefaults();
}

void WymSettings::storeMissingDefaults() {
    for (auto def = defaults.constBegin(); def != defaults.constEnd(); ++def) {
        if (!value(def.key()).isValid())
            setValue(def.key(), def.value());
    }
}

void WymSettings::bindWidget(QObject* widget, int id, bool disconnectFirst) {
    if (!widget)
        return;
    // The plain id serves as the map id. The shown value falls back to the default.
    bindWidgetMapped(widget, id, value(id), disconnectFirst);
}

void WymSettings::bindArrayWidget(QObject* widget, int id, int index, bool disconnectFirst) {
    // An element's map id must decode back to its id and index: id 0 would look like a plain
    // id, and a too large id or index would not survive the division.
    if (!widget || id < 1 || index < 0 || index >= arrayIdFactor ||
        id > (INT_MAX - index) / arrayIdFactor)
        return;
    // Example: id 7 with index 3 gives map id 7000003. An unregistered id or a missing element
    // shows as empty text, false or 0.
    bindWidgetMapped(widget, id * arrayIdFactor + index, arrayValueIfKnown(id, index),
                     disconnectFirst);
}

void WymSettings::bindWidgetMapped(QObject* widget, int mapId, const QVariant& value,
                                   bool disconnectFirst) {
    if (!widget)
        return;
    // Disconnecting before the mapping keeps the mapper's own watch on the widget's end.
    if (disconnectFirst)
        widget->disconnect();
    mapper->setMapping(widget, mapId);
    // The value is shown before the change signal is connected, so that binding alone never
    // writes to the store.
    switch (widgetKind(widget)) {
    case WidgetKind::Text:
        widget->setProperty("text", value.toString());
        // The connect is string-based because only QObject is known here. A widget that lacks the
        // named signal fails to connect at run time and is never stored.
        connect(widget, SIGNAL(textChanged(QString)), mapper.get(), SLOT(map()));
        break;
    case WidgetKind::Flag:
        widget->setProperty("checked", value.toBool());
        connect(widget, SIGNAL(toggled(bool)), mapper.get(), SLOT(map()));
        break;
    case WidgetKind::Index:
        widget->setProperty("currentIndex", value.toInt());
        connect(widget, SIGNAL(currentIndexChanged(int)), mapper.get(), SLOT(map()));
        break;
    case WidgetKind::Number:
        widget->setProperty("value", value.toInt());
        connect(widget, SIGNAL(valueChanged(int)), mapper.get(), SLOT(map()));
        break;
    case WidgetKind::Other:
        break;
    }
}

void WymSettings::unbindWidget(QObject* widget) {
    if (widget)
        mapper->removeMappings(widget);
}

void WymSettings::settingChanged(int mapId) {
    int id = mapId;
    int index = -1;
    // Example: 42 stays id 42 with index -1, while 7000003 becomes id 7 with index 3.
    if (mapId >= arrayIdFactor) {
        id = mapId / arrayIdFactor;
        index = mapId % arrayIdFactor;
    }
    // After unbindWidget, mapping gives null, so a late signal is dropped.
    QObject* widget = mapper->mapping(mapId);
    if (!widget)
        return;
    switch (widgetKind(widget)) {
    case WidgetKind::Text:
        // Each kind reads back the property that bindWidgetMapped wrote, so the stored type is
        // QString, bool or int.
        setValueAt(id, index, widget->property("text").toString());
        break;
    case WidgetKind::Flag:
        setValueAt(id, index, widget->property("checked").toBool());
        break;
    case WidgetKind::Index:
        setValueAt(id, index, widget->property("currentIndex").toInt());
        break;
    case WidgetKind::Number:
        setValueAt(id, index, widget->property("value").toInt());
        break;
    case WidgetKind::Other:
        break;
    }
}

} // namespace wym
