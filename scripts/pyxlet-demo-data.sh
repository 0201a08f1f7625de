#!/usr/bin/env bash
# Writes the pyxlet demo's files (called by scripts/demo.sh):
#
#   bash scripts/pyxlet-demo-data.sh PROGDIR MAILDIR EXPORTCOPY screens|quiet
#
# PROGDIR gets PYXLET.INI (general block, a [NET] section, [END]), the tag
# file NET.TAG and the signature SIGNATURE.TXT; MAILDIR gets the reply QV.MSG
# as a mail reader exports it, and EXPORTCOPY a copy of it. "screens" lets
# pyxlet ask before the reply and show the tag line choice; "quiet" answers
# both from the settings, for a run nobody watches. Everything is code page
# 437 with CR LF line ends, as the DOS programs wrote it.
set -euo pipefail
prog=$1 mail=$2 copy=$3 mode=$4
case "$mode" in
  screens) ask=YES auto=NO ;;
  quiet) ask=NO auto=YES ;;
  *) echo "usage: $0 PROGDIR MAILDIR EXPORTCOPY screens|quiet" >&2; exit 2 ;;
esac

# Lines from stdin (UTF-8 here, "^A" for the kludge byte) into FILE as code
# page 437 with CR LF ends.
cp437() { sed -e 's/\^A/\x01/g' -e 's/$/\r/' | iconv -f UTF-8 -t CP437 > "$1"; }

cp437 "$prog/PYXLET.INI" <<EOF
; PYXLET settings of the demo: the general block, then one section per area group.
[MAIN]
YourName=Fred Bloggs
YourTown=Fürth
YourFido=2:250/7
StuffKeyboard=NO
ShowQuoteRatio=YES
RightMargin=72
LogFile=$prog/PYXLET.LOG
[NET]
AskBefore=$ask
Reformat=YES
AddTagLine=YES
AutoTag=$auto
TagFile=$prog/NET.TAG
Signature=YES
SigFile=$prog/SIGNATURE.TXT
LongDates=NO
HighAscii=YES
Log=YES
[END]
EOF

cp437 "$prog/NET.TAG" <<'EOF'
... A tosser is a program, not a personality.
... Echomail: the art of quoting the quote of a quote.
... 2:250/7 - where the packets go to rest.
... Café au lait, crash mail, and a ░▒▓ progress bar.
EOF

cp437 "$prog/SIGNATURE.TXT" <<'EOF'
Fred  (Fürth, 2:250/7)
EOF

# The template line is what the mail reader writes for PYXLET: the section
# (~TAG), the addressee (~TO), first and last name (~F, ~L), the subject (~S).
cp437 "$mail/QV.MSG" <<'EOF'
^AREPLY: 2:250/1 65a3f1c2
^AMSGID: 2:250/7 65a40e11
^ACHRS: IBMPC 2
~TAGNET ~TOJoe Bloggs~FJoe~LBloggs~SRe: The tosser ate my mail
Hello Joe!

On 23 Dec 26, Joe Bloggs wrote to Fred Bloggs:

JB> Since the update my tosser puts every echomail packet into the
JB> bad area. The log only says "packet password mismatch", but I have
JB> not changed a thing in the café's point setup.
JB> ░░░ Packets in BAD: 42 ░░░

Did your uplink change the session password? That message comes from
the packet header, not from the link itself.

--- QV 2.1
 * Origin: The Fürth Point, where mail still arrives (2:250/7)
EOF
cp "$mail/QV.MSG" "$copy"
