# The one-file page carries its icon inside: the links to the icon files beside index.html
# become one link to the SVG as a data address. Usage: cmake -DPAGE=... -DSVG=... -P
file(READ ${PAGE} page)
file(READ ${SVG} svg)
string(REPLACE "\n" "" svg "${svg}")
string(REPLACE "\"" "'" svg "${svg}")
string(REPLACE "#" "%23" svg "${svg}")
string(REPLACE "<" "%3C" svg "${svg}")
string(REPLACE ">" "%3E" svg "${svg}")
string(REGEX REPLACE "<link rel=\"icon\" href=\"icon.svg\"[^\n]*\n[^\n]*\n[^\n]*apple-touch-icon.png\">"
       "<link rel=\"icon\" type=\"image/svg+xml\" href=\"data:image/svg+xml,${svg}\">" page "${page}")
file(WRITE ${PAGE} "${page}")
