#pragma once
// Turns a post into the text that a tosser stores: kludges (in *.MSG only, JAM
// keeps them in subfields), the quote, the body, the tag line, the tear and
// origin lines, and for echomail in *.MSG the SEEN-BY and PATH lines.
#include <string>
#include <string_view>

#include "harvelt_demo/demo_posts.hpp"
#include "harvelt_demo/fido_msg.hpp"
#include "harvelt_demo/jam_base.hpp"

namespace harvelt_demo {

enum class Storage { Msg, Jam };

struct PostContext {
  FidoAddress author;        // the sender's address
  std::string msgId;         // "2:480/23.1 1a2b3c4d"
  std::string replyId;       // empty for a new thread
  std::string_view origin;   // origin line text
  bool echomail = true;      // false: netmail (no origin, SEEN-BY, PATH)
  FidoAddress uplink;        // for SEEN-BY and PATH
};

inline constexpr std::string_view kPid = "Quorvel 3.1";
inline constexpr std::string_view kTearProgram = "Quorvel 3.1";

std::string postText(const DemoPost& post, const PostContext& ctx, Storage storage);

// The stored-message header of a post: names, subject, date and the sender's
// address. Destination and attributes are the caller's.
StoredMessageHeader storedHeaderFor(const DemoPost& post, const PostContext& ctx);

// The JAM message of a post: names, subject, addresses, ids, date and the
// text as a JAM base stores it. SEEN-BY, PATH and attributes are the caller's.
JamMessage jamMessageFor(const DemoPost& post, const PostContext& ctx);

// "1a2b3c4d": the serial part of a MSGID, from a running counter.
std::string msgIdSerial(uint32_t counter);

}  // namespace harvelt_demo
