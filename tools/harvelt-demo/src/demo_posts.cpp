/*
 * Holds the demo's fixed posts, one constant table for each area, and ties each table to a path,
 * an area name, an origin text and a node address. The accessors at the end lend these objects to
 * demo_set.cpp, which walks every table in order. File or message numbers and MSGID serials follow
 * from that order, so a post inserted in one table shifts the serials of all later posts, in the
 * later areas too. Filled quote initials do more than prefix the quote: they also give the post a
 * reply id.
 */
#include "harvelt_demo/demo_posts.hpp"

#include <array>

namespace harvelt_demo {

namespace {

// Texts are code page 437: "\x82" is e acute, "\x88" e circumflex.

constexpr std::array kNetmailPosts = {
    DemoPost{"Marta Kowalski", "Ben Achterberg", "Your point", {1996, 3, 2, 9, 14, 5}, "", "",
             "Hi Ben,\n\nyour point is set up in the nodelist. Welcome aboard, and poll at least\n"
             "once a week so your mail does not pile up on my disk.\n\nMarta",
             "... If you can read this, the NOSCAN flag is not working."},
    DemoPost{"Ben Achterberg", "Marta Kowalski", "Re: Your point", {1996, 3, 2, 21, 40, 51},
             "MK", "your point is set up in the nodelist. Welcome aboard, and poll at least\n"
                   "once a week so your mail does not pile up on my disk.",
             "Thanks Marta, the first poll went through without a hitch.\n\nBen",
             ".!. Private mail stays private, tag lines included."},
};

// Twelve posts in order of date, each reply right after the post it answers, so that the reply id,
// built from the serial before, names the right message. Several tag lines are variants: Lars
// repeats Marta's first one in lower case with another mark and no full stop, and later Tomas's in
// capitals. Dieter's quote contains a tag line, and Marta's welcome has none. A hex escape takes
// in every hex digit that follows, so \x82 needs the space after it and \x88 the t; a letter from
// a to f there would change the character.
constexpr std::array kChatPosts = {
    DemoPost{"Marta Kowalski", "All", "Winter on the BBS", {1996, 1, 8, 19, 2, 44}, "", "",
             "Hello everybody,\n\n"
             "the snow has cut the phone line twice this week, so if your poll\n"
             "failed on Tuesday, that was not your modem. Everything is back up.\n\n"
             "Stay warm,\nMarta",
             "... Never trust a computer you can't throw out a window."},
    DemoPost{"Dieter Brandt", "Marta Kowalski", "Re: Winter on the BBS", {1996, 1, 8, 22, 31, 9},
             "MK", "the snow has cut the phone line twice this week, so if your poll\n"
                   "failed on Tuesday, that was not your modem.\n"
                   "... Never trust a computer you can't throw out a window.",
             "And I spent an hour re-seating my serial card. Thanks for telling us!\n\n"
             "The quoted tag line above starts with \" MK> \", so it is not a new one.\n\nDieter",
             ".!. A clean desk is a sign of a full hard disk."},
    DemoPost{"Lars Olsen", "Dieter Brandt", "Re: Winter on the BBS", {1996, 1, 9, 7, 55, 30}, "DB",
             "And I spent an hour re-seating my serial card.",
             "Been there. Mine turned out to be a loose IRQ jumper.\n\nLars",
             ".!. never trust a computer you can't throw out a window"},
    DemoPost{"Ingrid Haugen", "All", "Monday again", {1996, 1, 15, 8, 3, 12}, "", "",
             "Good morning all,\n\nthe coffee machine at work has finally given up.\n"
             "Well... it was older than my first 8088.\n\nIngrid",
             "... I used up all my sick days, so I called in dead."},
    DemoPost{"Tomas Novak", "Ingrid Haugen", "Re: Monday again", {1996, 1, 15, 12, 47, 0}, "IH",
             "the coffee machine at work has finally given up.",
             "Ours runs on a timer that nobody can set. It starts brewing at 3 AM.\n\nTomas",
             "... Windows: just another pain in the glass."},
    DemoPost{"Ingrid Haugen", "Tomas Novak", "Re: Monday again", {1996, 1, 15, 18, 20, 41}, "TN",
             "Ours runs on a timer that nobody can set.",
             "At least somebody gets fresh coffee.\n\nIngrid",
             "... I don't do windows, I only clean screens."},
    DemoPost{"Dieter Brandt", "All", "Fun with error messages", {1996, 1, 20, 14, 9, 58}, "", "",
             "Today my compiler told me \"unexpected end of file\" at line 1.\n"
             "The file was empty. I have to admit it had a point.\n\nDieter",
             "... To err is human; to really foul things up takes a computer."},
    DemoPost{"Amelie Laurent", "All", "Bonjour from Lyon", {1996, 1, 22, 10, 12, 3}, "", "",
             "Hello from a new point in Lyon! I found this echo through the\n"
             "nodelist and it looks friendly. My setup: a 486DX2 and a 14400 modem.\n\n"
             "Amelie",
             "... Le caf\x82 est pr\x88t, le modem aussi."},
    DemoPost{"Marta Kowalski", "Amelie Laurent", "Re: Bonjour from Lyon", {1996, 1, 22, 20, 5, 17},
             "AL", "Hello from a new point in Lyon!",
             "Welcome, Amelie! Please read the echo rules in the file area.\n"
             "In short: be nice, quote sparingly, no binaries.\n\nMarta (moderator)",
             ""},
    DemoPost{"Tomas Novak", "All", "Old code never dies", {1996, 2, 1, 23, 44, 26}, "", "",
             "I found a box of 5.25\" floppies with my school projects in BASIC.\n"
             "Every single one still reads. The code, on the other hand...\n\nTomas",
             "... Old programmers never die, they just GOSUB without RETURN."},
    DemoPost{"Lars Olsen", "Tomas Novak", "Re: Old code never dies", {1996, 2, 2, 6, 30, 2}, "TN",
             "Every single one still reads. The code, on the other hand...",
             "Post a listing! We promise not to laugh. Much.\n\nLars",
             "... OLD PROGRAMMERS NEVER DIE, THEY JUST GOSUB WITHOUT RETURN"},
    DemoPost{"Ben Achterberg", "All", "First post", {1996, 3, 3, 17, 18, 49}, "", "",
             "Hi all, Ben here, a brand new point of Marta's. Still learning\n"
             "which key does what in the reader, so forgive the typos.\n\nBen",
             ".!. 2400 baud: fast enough to read along."},
};

// std::array deduces its element type and its length from the initialisers, so even a single post
// has to name DemoPost; bare braces would not compile. The area of this post is the one that the
// NOSCAN line of HARVELT.CFG names, and its tag line appears in no other table.
constexpr std::array kForSalePosts = {
    DemoPost{"Lars Olsen", "All", "Modem for sale", {1996, 2, 10, 11, 0, 0}, "", "",
             "Selling a 2400 baud external modem with its manual and cable.\n"
             "Works fine, I just upgraded. Make me an offer.\n\nLars",
             ".!. FOR SALE: parachute, used once, never opened."},
};

// The earliest post of the whole demo, and the only one whose body is a single line without a
// greeting or a signature. QV.BBS does not list its area; the SCAN line in HARVELT.CFG does.
constexpr std::array kLocalPosts = {
    DemoPost{"Marta Kowalski", "All", "Sysop notes", {1996, 1, 2, 0, 15, 0}, "", "",
             "Nightly maintenance now runs at 04:00. Expect a short outage.",
             "... Sysop: the only job where you get blamed for the weather."},
};

// The first post must stay the oldest, because its date becomes the creation date of the JAM base.
// "Oops" ends with true, which marks it deleted: it is still written and takes a number, so the
// base holds twelve messages and counts eleven as active. The other posts leave that value out and
// get the member's default. Lars repeats the first tag line in lower case and without its full
// stop, and Marta's reminder has an empty one. The tag line of "Disk full" contains Windows, a
// word that EXCLUDE.TXT also names.
constexpr std::array kTechPosts = {
    DemoPost{"Dieter Brandt", "All", "Memory manager woes", {1996, 2, 3, 20, 1, 7}, "", "",
             "After installing the new sound card driver I have 512 KB of\n"
             "conventional memory left and my reader refuses to start.\n"
             "Any tips for squeezing things into upper memory?\n\nDieter",
             "... Press any key to continue, or any other key to quit."},
    DemoPost{"Ingrid Haugen", "Dieter Brandt", "Re: Memory manager woes", {1996, 2, 3, 21, 33, 40},
             "DB", "Any tips for squeezing things into upper memory?",
             "Load the mouse driver and the disk cache high, and try the memory\n"
             "manager's optimiser. It reboots a few times, let it finish.\n\nIngrid",
             ".!. There are 10 kinds of people: those who read binary and those who don't."},
    DemoPost{"Dieter Brandt", "Ingrid Haugen", "Re: Memory manager woes", {1996, 2, 4, 9, 12, 0},
             "IH", "try the memory manager's optimiser.",
             "It worked: 598 KB free now. Thank you!\n\nDieter",
             "... CONFIG.SYS: the file that knows too much."},
    DemoPost{"Tomas Novak", "All", "Oops", {1996, 2, 4, 10, 0, 0}, "", "",
             "Wrong echo, sorry. Deleting this one.", "... This message will self-destruct.",
             true},
    DemoPost{"Tomas Novak", "All", "Debugging by printf", {1996, 2, 5, 22, 45, 12}, "", "",
             "My program only crashes when I remove the debug output.\n"
             "I am starting to think the printf calls hold the stack together.\n\nTomas",
             "... A bug in the hand is better than one as yet undetected."},
    DemoPost{"Lars Olsen", "Dieter Brandt", "Re: Memory manager woes", {1996, 2, 6, 7, 20, 55}, "DB",
             "It worked: 598 KB free now.",
             "Now add a RAM disk and you are back to 512. :-)\n\nLars",
             "... press any key to continue, or any other key to quit"},
    DemoPost{"Amelie Laurent", "All", "Backup strategy", {1996, 2, 8, 18, 5, 31}, "", "",
             "How do you all back up your mail? I lost a whole month of\n"
             "messages when my hard disk died last week.\n\nAmelie",
             ".!. Backup not found: (A)bort (R)etry (P)anic"},
    DemoPost{"Ingrid Haugen", "Amelie Laurent", "Re: Backup strategy", {1996, 2, 8, 20, 42, 18},
             "AL", "How do you all back up your mail?",
             "A tape drive on Sundays, and the important echoes on floppies.\n\nIngrid",
             "... My other computer is a 286."},
    DemoPost{"Ben Achterberg", "All", "Modem speeds", {1996, 3, 4, 19, 30, 0}, "", "",
             "I upgraded to 28800 today. The mail comes in so fast that I\n"
             "barely see the transfer window.\n\nBen",
             "... The modem is the message."},
    DemoPost{"Dieter Brandt", "All", "Strange boot message", {1996, 3, 5, 8, 8, 8}, "", "",
             "This morning my PC greeted me with a message I had never seen.\n\nDieter",
             "... CPU not found. Emulate with pencil and paper? (Y/N)"},
    DemoPost{"Marta Kowalski", "All", "Echo rules reminder", {1996, 3, 6, 12, 0, 0}, "", "",
             "A friendly reminder: keep quotes short and stay on topic.\n"
             "Thanks for a great echo, everybody.\n\nMarta (moderator)",
             ""},
    DemoPost{"Tomas Novak", "All", "Disk full", {1996, 3, 7, 23, 59, 1}, "", "",
             "My drive C: is full again. I know what to blame.\n\nTomas",
             "... Disk full. Delete Windows? (Y/Y)"},
};

// The path is relative to the host directory and is repeated in the text of QV.BBS, so a change
// here needs the same change there. Nothing in this object says that the area is netmail:
// writeDemo decides that with the false it passes to writeMsgArea.
const DemoArea kNetmail{"mail/netmail", "NETMAIL", "The Rusty Modem BBS, Gdansk", {2, 480, 23, 0},
                        kNetmailPosts};
// The address has point 0, which stands for the node itself. authorAddress replaces the point for
// each author, and since the four *.MSG areas share this node, an author has one address in all of
// them.
const DemoArea kChat{"mail/chat", "FIDO_CHAT", "The Rusty Modem BBS, Gdansk", {2, 480, 23, 0},
                     kChatPosts};
// The name has to agree with both QV.BBS and the NOSCAN line, which asks for the exact name.
const DemoArea kForSale{"mail/forsale", "FOR_SALE", "The Rusty Modem BBS, Gdansk", {2, 480, 23, 0},
                        kForSalePosts};
// Here the path and name must agree with the SCAN line of HARVELT.CFG instead of with QV.BBS.
const DemoArea kLocal{"mail/local", "SYSOP_NOTES", "The Rusty Modem BBS, Gdansk", {2, 480, 23, 0},
                      kLocalPosts};
// This path is not a directory but the start of three file names: jam/tech becomes tech.JHR,
// tech.JDT and tech.JDX in host/jam. Net and node also supply the PATH text, "240/1234". Authors
// keep their point numbers from the other areas, since these depend on the name alone, but under
// this node.
const DemoArea kTech{"jam/tech", "TECH_TALK", "Bits and Bytes, Hamburg", {2, 240, 1234, 0},
                     kTechPosts};

}  // namespace

// The accessors return references to objects that live until the program ends, so callers need no
// copy. Call them from main onwards, not from a static initialiser in another file, which might
// run before these objects are built.
const DemoArea& netmailArea() { return kNetmail; }
// Netmail uses serials 1 and 2, so the posts of this area get 3 to 14.
const DemoArea& chatArea() { return kChat; }
const DemoArea& forSaleArea() { return kForSale; }
const DemoArea& localArea() { return kLocal; }
// writeJamArea reads the first post before its loop, so this table must never be empty. Its
// serials run from 17 to 28.
const DemoArea& techArea() { return kTech; }

}  // namespace harvelt_demo
