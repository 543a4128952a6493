# SPDX-License-Identifier: MIT
# Makes the page: the template with the program's script put in place of its
# marker line. cmake -DTEMPLATE=page.html -DMODULE=module.js -DPAGE=out.html -P web_page.cmake
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
string(FIND "${module}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${MODULE} holds </script, which would end the page's script early")
endif()
set(marker "/* the program's module */")
string(FIND "${page}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no line ${marker}")
endif()
string(REPLACE "${marker}" "${module}" page "${page}")
file(WRITE ${PAGE} "${page}")
