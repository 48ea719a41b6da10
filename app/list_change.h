// The list chooser's consequences: choosing a list copies it over ZELTO.ZLT
// and throws the draw away; going back keeps the draw by saving it.
#pragma once

#include "app/program.h"

namespace zelto {

void choose_list_file(Program& p);

}  // namespace zelto
