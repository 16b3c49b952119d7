// The store mode of the embedding (core/store_mode.h), read from the program's
// settings file: "StoreMode=wrap" beside HelpBaseDir keeps earlier versions'
// bytes; any other value, or none, saturates. No window shows it.
#pragma once

#include "core/store_mode.h"

namespace lumora::platform {

StoreMode ConfiguredStoreMode();

}  // namespace lumora::platform
