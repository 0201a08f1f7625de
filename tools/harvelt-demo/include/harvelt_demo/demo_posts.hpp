#pragma once
// The messages of the demo mail host, as data.
#include <span>
#include <string_view>

#include "harvelt_demo/fido_msg.hpp"

namespace harvelt_demo {

struct DemoPost {
  std::string_view from;
  std::string_view to;
  std::string_view subject;
  CivilTime written;
  std::string_view quoteInitials;  // empty: no quote
  std::string_view quote;          // lines separated by '\n'
  std::string_view body;           // lines separated by '\n'
  std::string_view tagLine;        // with its mark ("... " or ".!. "); empty: none
  bool deleted = false;            // JAM only
};

struct DemoArea {
  std::string_view path;  // relative to the host directory
  std::string_view name;
  std::string_view origin;
  FidoAddress address;
  std::span<const DemoPost> posts;
};

// The areas of QV.BBS and HARVELT.CFG, each with its posts.
const DemoArea& netmailArea();   // marked NOSCAN in QV.BBS
const DemoArea& chatArea();      // *.MSG
const DemoArea& forSaleArea();   // *.MSG, skipped by a NOSCAN line of HARVELT.CFG
const DemoArea& localArea();     // *.MSG, added by a SCAN line of HARVELT.CFG
const DemoArea& techArea();      // JAM

}  // namespace harvelt_demo
