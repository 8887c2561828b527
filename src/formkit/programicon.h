// The icon of the programs' windows.
#pragma once

#include <QIcon>

namespace velmora {

// The program's icon, drawn once.
QIcon program_icon();

}  // namespace velmora
