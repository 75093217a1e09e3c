/*
 * Gives the abstract storage proxy its out-of-line virtual destructor.
 */
#include "config/wym/WymSettingsProxy.h"

namespace wym {

WymSettingsProxy::~WymSettingsProxy() = default;

} // namespace wym
