// Short notices: one line, centred on its row, in a style of its own.
#pragma once

#include <string_view>

#include "screens/ui.h"

namespace zelto {

// Writes the notice centred on the row and parks the cursor.
void show_notice(Ui& ui, int row, Style style, std::string_view text);
// Blanks the row between the frame and the grid, where notices go.
void clear_notice_row(Ui& ui);

}  // namespace zelto
