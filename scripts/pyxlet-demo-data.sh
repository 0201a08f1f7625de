#!/usr/bin/env bash
# Writes the pyxlet demo's files (called by scripts/demo.sh):
#
#   bash scripts/pyxlet-demo-data.sh PROGDIR MAILDIR EXPORTCOPY screens|quiet
#
# PROGDIR gets PYXLET.INI (general block, a [NET] section, [END]), the tag
# file NET.TAG, the greeting file HELLO.TXT, the dates file PYXLET.DAT and
# the signature SIGNATURE.TXT;
# MAILDIR gets the reply QV.MSG as the mail reader exports it (before the
# user has typed a word: no tear or origin line yet, the mail reader adds
# those when it saves), and EXPORTCOPY a copy of it. "screens" lets pyxlet
# ask whether to reformat; "quiet" reformats without asking, for a run whose
# keys are typed by the demo itself (the reformat prompt drops keys typed
# ahead of it). Everything is code page 437 with CR LF line ends, as the DOS
# programs wrote it.
set -euo pipefail
prog=$1 mail=$2 copy=$3 mode=$4
case "$mode" in
  screens) ask=YES ;;
  quiet) ask=NO ;;
  *) echo "usage: $0 PROGDIR MAILDIR EXPORTCOPY screens|quiet" >&2; exit 2 ;;
esac

# Lines from stdin (UTF-8 here, "^A" for the kludge byte) into FILE as code
# page 437 with CR LF ends.
cp437() { sed -e 's/\^A/\x01/g' -e 's/$/\r/' | iconv -f UTF-8 -t CP437 > "$1"; }

cp437 "$prog/PYXLET.INI" <<EOF
% PYXLET settings of the demo: the general block, then one section per
% group of areas. A remark runs from "%" to the end of the line.
[MAIN]
YourName=Fred Bloggs
YourTown=Fürth
YourFido=2:250/7
StuffKeyboard=NO
ShowQuoteRatio=YES      % how much of the reply is quoted, after the editor
RightMargin=72
LogFile=$prog/PYXLET.LOG
[NET]
AskBefore=$ask
Reformat=YES            % re-wrap the quotes
AddTagLine=YES
AutoTag=NO              % NO: choose the tag line in the manager
TagFile=$prog/NET.TAG
Signature=YES
SigFile=$prog/SIGNATURE.TXT
LongDates=YES           % 21 Jan 96 becomes Sunday, 21 January 1996
HighAscii=YES           % keep the accents and box lines (NO: plain ASCII)
Log=YES
[END]
EOF

# Bare tag lines, one a line; pyxlet adds the ".!. " mark. More than ten,
# so the manager opens on a random page (Tab draws another one).
cp437 "$prog/NET.TAG" <<'EOF'
A tosser is a program, not a personality.
Echomail: the art of quoting the quote of a quote.
2:250/7 - where the packets go to rest.
Café au lait, crash mail, and a ░▒▓ progress bar.
@F, your packets are safe with me./nAll 42 of them.
I'd rather be polling.
Netmail: it is not lost, it is routed creatively.
Sysop (n.): the one who knows where the bad area is.
Zone 2 is where the good mail lives.
My point has a point.
Nodelist day: the best day of the week.
Real men don't need a password. Their uplinks do.
EOF

# The names of the long dates (LongDates=YES), in the default dates file.
cp437 "$prog/PYXLET.DAT" <<'EOF'
% Day and month names of the long dates; FORMAT=DMY puts the day first.
FORMAT=DMY
DAY1=Monday
DAY2=Tuesday
DAY3=Wednesday
DAY4=Thursday
DAY5=Friday
DAY6=Saturday
DAY7=Sunday
MONTH1=January
MONTH2=February
MONTH3=March
MONTH4=April
MONTH5=May
MONTH6=June
MONTH7=July
MONTH8=August
MONTH9=September
MONTH10=October
MONTH11=November
MONTH12=December
EOF

# One greeting a line; pyxlet shows one at random in place of @HELLO=.
cp437 "$prog/HELLO.TXT" <<'EOF'
Hi @F,
Hello @F!
Dear @F @L,
Good day, @F.
EOF

cp437 "$prog/SIGNATURE.TXT" <<'EOF'
% The signature: macros are filled in, "%" starts a remark.
Greetings from @YOURTOWN,
Fred  (@YOURFIDO)
EOF

# The export: the template line that the mail reader writes for PYXLET (the
# section ~TAG, addressee ~TO, first and last name ~F ~L, subject ~S), the
# greeting directive, then the quote. Joe's message quoted Ann (AS>), and
# both quotes came out as shark teeth, long and short lines by turns, from
# being wrapped again after quoting. The table is drawn with box lines and
# stays as it is.
cp437 "$mail/QV.MSG" <<'EOF'
^AREPLY: 2:250/1 31b4f1c2
^AMSGID: 2:250/7 31b50e11
^ACHRS: IBMPC 2
~TAGNET ~TOJoe Bloggs~FJoe~LBloggs~SRe: The tosser ate my mail
@HELLO=HELLO.TXT

On 21 Jan 96 14:30, Joe Bloggs wrote to Fred Bloggs:

 JB> On 19 Jan 96, Ann Smith wrote:

 AS> Did you change the packet password on your side of the link last
 AS> week?
 AS> My tosser has sent everything for you to the bad area since
 AS> Tuesday,
 AS> and your netmail comes back to me as well.

 JB> No, I did not. Since the update my tosser puts every echomail
 JB> packet
 JB> into the bad area too. The log only says "packet password
 JB> mismatch",
 JB> but I have not changed a thing in the café's point setup. This is
 JB> what
 JB> the tosser counted this morning:

 JB> ┌──────────┬───────┬───────┐
 JB> │ area     │    in │   bad │
 JB> ├──────────┼───────┼───────┤
 JB> │ NETMAIL  │     3 │     0 │
 JB> │ FIDO_SYS │    17 │    42 │
 JB> └──────────┴───────┴───────┘

EOF
cp "$mail/QV.MSG" "$copy"
