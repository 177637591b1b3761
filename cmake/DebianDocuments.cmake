# The Debian package's changelog and copyright file, made from the project's own
# CHANGELOG.md and LICENSE so that each is written once.

# The day of the week of a date, as a changelog's date line names it.
function(zyn_weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday
       "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Writes OUTPUT in the Debian changelog format from CHANGELOG, whose releases are
# headings "## VERSION (YYYY-MM-DD)" followed by items "- text" whose further lines
# are indented. Each release is signed by MAINTAINER. The newest release must be
# the project's version: a package never carries a version its changelog lacks.
function(zyn_debian_changelog changelog maintainer output)
  file(READ ${changelog} text)
  # Lines become list elements; a semicolon in the text must not split them.
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(result "")
  set(signature "")
  set(first_version "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(month ${CMAKE_MATCH_3})
      set(day ${CMAKE_MATCH_4})
      # Leading zeros would make math() read the numbers as octal.
      string(REGEX REPLACE "^0" "" month "${month}")
      string(REGEX REPLACE "^0" "" day "${day}")
      if(first_version STREQUAL "")
        set(first_version ${version})
      endif()
      zyn_weekday(${year} ${month} ${day} weekday)
      math(EXPR month_index "${month} - 1")
      list(GET months ${month_index} month_name)
      string(APPEND result "${signature}${PROJECT_NAME} (${version}) unstable; urgency=medium\n")
      set(signature "\n -- ${maintainer}  ${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
    elseif(line MATCHES "^## ")
      message(FATAL_ERROR "${changelog}: a release heading is \"## VERSION (YYYY-MM-DD)\": ${line}")
    elseif(first_version AND line MATCHES "^- (.*)$")
      string(APPEND result "\n  * ${CMAKE_MATCH_1}")
    elseif(first_version AND line MATCHES "^  +([^ ].*)$")
      string(APPEND result "\n    ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT first_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR
      "${changelog}: the newest release is \"${first_version}\", not the project's "
      "version ${PROJECT_VERSION}; add its entry")
  endif()
  string(APPEND result "\n${signature}")
  string(REGEX REPLACE "\n\n+$" "\n" result "${result}")
  string(REPLACE "${semicolon}" ";" result "${result}")
  string(REPLACE "`" "" result "${result}")
  # Rewritten only when it changes, so that a new configuration alone does not
  # compress it again.
  file(WRITE ${output}.new "${result}")
  configure_file(${output}.new ${output} COPYONLY)
endfunction()

# Writes OUTPUT as a machine-readable copyright file holding LICENSE: its
# copyright line and its licence text (the MIT License, whose short name in this
# format is Expat).
function(zyn_debian_copyright license output)
  file(READ ${license} text)
  if(NOT text MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "${license}: not the MIT License with one copyright line")
  endif()
  set(holder ${CMAKE_MATCH_1})
  set(body ${CMAKE_MATCH_2})
  string(REGEX REPLACE "\n+$" "" body "${body}")
  # A blank line of the text is a lone full stop; every line is indented by one.
  string(REPLACE "\n\n" "\n.\n" body "${body}")
  string(REPLACE "\n" "\n " body "${body}")
  file(WRITE ${output}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holder}\n"
    "License: Expat\n"
    " ${body}\n")
endfunction()
