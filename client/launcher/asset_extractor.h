#pragma once

// Unpacks the application archive from the assets into the per-user application support
// directory, unless the same archive (by its hash asset) is unpacked there already.

#include <functional>
#include <string>

#include "client/launcher/asset_store.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/future.h"

namespace zorv {

// "H:MM:SS.ffffff", as the unpacking time is reported.
std::string formatElapsed(ui::Duration elapsed);

// Throws (any std::exception) when an unpacked destination cannot serve.
using UnpackedCheck = std::function<void(const std::string& destination)>;

// Completes with the directory the asset `assetName` ("app/app.zip") was unpacked to: the
// asset's directory part below `supportDir` / "zorv". Fails, with the destination removed,
// when the archive cannot be unpacked or the unpacked destination fails `check`. A destination
// already unpacked under the same hash is unpacked again when it fails `check`.
ui::Future<std::string> extractAssetOrFile(const AssetStore& assets, const std::string& supportDir,
                                           const std::string& assetName,
                                           const UnpackedCheck& check = {});

// Removes `path` and everything below it without following links; true when nothing is left.
bool removeRecursively(const std::string& path);

}  // namespace zorv
