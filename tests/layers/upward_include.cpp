// Must not build: the draw layer cannot see the screens above it. The test
// "Layers.UpwardIncludeDoesNotBuild" builds this file and expects failure.
#include "screens/ui.h"
