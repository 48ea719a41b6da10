// The resume prompt on the title screen: continue the saved draw, or begin
// again.
#pragma once

#include "screens/ui.h"

namespace zelto {

enum class SavedDraw : std::uint8_t {
    none,   // no resume file
    fits,   // a file that describes a draw of the loaded list
    unfit,  // a file left from another list, or damaged: not offered
};

// True when the user chooses to continue. A file that does not fit shows a
// notice of why a fresh draw begins instead.
bool ask_resume(Ui& ui, SavedDraw saved);

}  // namespace zelto
