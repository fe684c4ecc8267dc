#pragma once
// The skin pictures live in a static library; its resource table must be registered
// once by the program that links it.

namespace tavi {

void InitSkinResources();

}  // namespace tavi
