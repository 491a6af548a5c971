# cmake -D TURTLE=<bundle>/dsp.ttl -P TidyLv2Turtle.cmake
# Runs after JUCE has written the bundle's description. The maker publishes no e-mail
# address, and an empty mailbox would resolve to the turtle file itself, which hosts then
# show as the author's address. The plug-in is declared a reverb, which hosts file it under
# (JUCE writes no class), and a doap:Project, so that its maintainer and release are in the
# domain the DOAP schema gives them; lilv takes the first class it knows in URI order, which
# is the reverb.
file (READ "${TURTLE}" text)

string (REPLACE "\t\tfoaf:mbox <> ;\n" "" text "${text}")
string (REPLACE "\ta lv2:Plugin ;\n" "\ta lv2:Plugin , lv2:ReverbPlugin , doap:Project ;\n" text "${text}")

file (WRITE "${TURTLE}" "${text}")
