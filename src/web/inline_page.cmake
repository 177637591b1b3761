# Writes the page: the template with its style, the core's script and the page's
# scripts put in place, so that the one file needs nothing beside it.
#   cmake -DTEMPLATE= -DSTYLE= -DCORE= -DSCRIPTS="a.js|b.js" -DVERSION= -DOUTPUT= -P inline_page.cmake
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${CORE} core)
set(scripts "")
string(REPLACE "|" ";" scripts_list "${SCRIPTS}")
foreach(script IN LISTS scripts_list)
  file(READ ${script} text)
  string(APPEND scripts "${text}\n")
endforeach()

# A script's text ends at the first "</script" the browser meets.
foreach(part core scripts)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the page's ${part} holds \"</script\", which would end its element")
  endif()
endforeach()

string(REPLACE "@PAGE_STYLE@" "${style}" page "${page}")
string(REPLACE "@PAGE_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@CORE_SCRIPT@" "${core}" page "${page}")
string(REPLACE "@PAGE_SCRIPTS@" "${scripts}" page "${page}")
file(WRITE ${OUTPUT}.tmp "${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
