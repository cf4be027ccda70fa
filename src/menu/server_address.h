#pragma once

#include <string>

namespace engine {
class Node;
}

namespace wobbin {

// An absolute http or https address with a host: the only kind of address from the
// server that the game fetches or opens.
bool is_web_address(const std::string& address);

// Opens an address the server gave (the store page, a popup's link) outside the game,
// through the UrlOpener singleton. An empty address opens nothing, silently; one of another
// scheme, or with no opener, opens nothing with a warning under `tag`. True when handed on.
bool open_server_address(engine::Node* from, const std::string& address, const char* tag);

}  // namespace wobbin
