// The simulator's side of the network designer: Open Network Designer starts
// the designer program and waits for its handshake.
#pragma once

namespace velmora {
struct Registry;
}

namespace velmora::designer {

// Fills the main window's hook that starts the designer.
void install_designer(Registry& hooks);

}  // namespace velmora::designer
