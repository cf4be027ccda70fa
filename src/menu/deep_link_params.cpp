/*
 * Cuts a login callback's address into parts, reads the login values out of its query, and builds
 * the address of the login page. A raw text goes through to_deeplink_url() first;
 * read_deeplink_params() then asks extract_param() for each value. The functions keep no state. A
 * text query is cut before it is decoded, so an encoded "&" or "=" inside a value does not split
 * it.
 */
#include "src/menu/deep_link_params.h"

#include <vector>

namespace wobbin {

namespace {

// The parts are views into `text`, so that text must outlive them. Empty parts are kept: "a&&b"
// gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  while (true) {
    const size_t cut = text.find(at, from);
    parts.push_back(text.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
    if (cut == std::string_view::npos) return parts;
    from = cut + 1;
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

DeepLinkUrl to_deeplink_url(std::string_view raw) {
  DeepLinkUrl url;
  std::string_view rest = raw;
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  if (const size_t mark = rest.find('?'); mark != std::string_view::npos) {
    url.query = std::string(rest.substr(mark + 1));
    rest = rest.substr(0, mark);
  }
  if (const size_t sep = rest.find("://"); sep != std::string_view::npos) {
    url.scheme = rest.substr(0, sep);
    rest = rest.substr(sep + 3);
  }
  if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
    url.host = rest.substr(0, slash);
    url.path = rest.substr(slash);
  } else {
    url.host = rest;
  }
  return url;
}

std::string extract_param(const DeepLinkUrl::Query& query, std::string_view key) {
  if (const auto* dictionary = std::get_if<DeepLinkUrl::Dictionary>(&query)) {
    auto it = dictionary->find(std::string(key));
    return it == dictionary->end() ? std::string() : it->second;
  }
  const std::string& text = std::get<std::string>(query);
  for (std::string_view piece : split(text, '&')) {
    const std::vector<std::string_view> sides = split(piece, '=');
    // "state=a%3Db" gives "a=b", while "state=a=b" has three sides and is passed over.
    if (sides.size() == 2 && sides[0] == key) return uri_decode(sides[1]);
  }
  return {};
}

DeepLinkParams read_deeplink_params(const DeepLinkUrl& url) {
  return {extract_param(url.query, "token"), extract_param(url.query, "username"), extract_param(url.query, "react"),
          extract_param(url.query, "state")};
}

std::string uri_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, since a byte above 0x7F could be negative as a char, and b >> 4 would then index
    // outside kHex.
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                       b == '_' || b == '.' || b == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::string uri_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        // With the loop's own step this passes all three characters, and a decoded byte is not
        // read again: "%2541" becomes "%41".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string login_page_url(std::string_view web_base, std::string_view game, std::string_view device_id,
                           std::string_view state, std::string_view guid) {
  std::string url(web_base);
  url += "/login?platform=game&pro=";
  url += game;
  url += "&device_id=" + uri_encode(device_id);
  url += "&state=";
  url += state;
  url += "&guid=" + uri_encode(guid);
  return url;
}

}  // namespace wobbin
