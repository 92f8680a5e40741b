# Fills in the sizes of the program's files in SITE/shell.js and the list of the files it
# brings in later (LATER, split_assets.py's: path -> [bytes, width, height]), and writes SITE/sw.js from
# TEMPLATE: @FILES@ becomes the list of the site's files to cache for
# offline play, @VERSION@ a hash of their contents.
# The page's shell is told the sizes of what it downloads, for its progress.
set(sizes "")
foreach(f twelvefists.wasm twelvefists.data twelvefists.js)
  file(SIZE ${SITE}/${f} size)
  string(APPEND sizes "\"${f}\": ${size}, ")
endforeach()
file(READ ${SITE}/shell.js shell)
string(REPLACE "{/*SIZES*/}" "{${sizes}}" shell "${shell}")
file(READ ${LATER} later)
string(STRIP "${later}" later)
string(REPLACE "{/*LATER*/}" "${later}" shell "${shell}")
file(WRITE ${SITE}/shell.js "${shell}")

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# The server's compressed copies of the files are not files of the site.
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)
set(hashes "")
set(list "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}:${h}\n")
  string(APPEND list "  \"./${f}\",\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES "  \"./\",\n${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
