// The replies of the ping commands, IPv4 and IPv6 alike.
#pragma once

#include <string>

namespace velmora {

// The five echoes answered, naming the address pinged.
inline std::string ping_success_reply(const std::string& address) {
    return "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  " + address +
           " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\n"
           "Success rate is 100 percent (5/5), round-trip min/avg/max = 6/6/6 ms";
}

// No way there and back, naming the target as typed or compared.
inline std::string ping_failure_reply(const std::string& target) {
    return "Trying " + target + "\r\n% Destination unreachable; gateway or host down";
}

}  // namespace velmora
