# SPDX-License-Identifier: MIT
# Makes the page from its template and the program's module (built with
# SINGLE_FILE, its code a base64 literal inside it): the code is taken out
# of the module into the page's marked <script type="application/wasm">, so
# that the page compiles it once itself and the module's loader never fetches
# anything, and the module goes where the template marks its script.
#   cmake -DTEMPLATE=page.html -DMODULE=module.js -DPAGE=out.html -P web_page.cmake
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)

function(require_marker text marker)
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${marker} where the page is made from")
  endif()
endfunction()

# (The loader's own prefix of data addresses is the same text without the
# name in front.)
set(code_start "wasmBinaryFile=\"data:application/octet-stream;base64,")
require_marker("${module}" "${code_start}")
string(FIND "${module}" "${code_start}" at)
string(LENGTH "${code_start}" skip)
math(EXPR from "${at} + ${skip}")
string(SUBSTRING "${module}" ${from} -1 rest)
string(FIND "${rest}" "\"" length)
string(SUBSTRING "${rest}" 0 ${length} code)
string(REPLACE "${code_start}${code}\"" "wasmBinaryFile=\"\"" module "${module}")

string(FIND "${module}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${MODULE} holds </script, which would end the page's script early")
endif()
set(module_marker "/* the program's module */")
set(code_marker "<!-- the program's code -->")
require_marker("${page}" "${module_marker}")
require_marker("${page}" "${code_marker}")
string(REPLACE "${module_marker}" "${module}" page "${page}")
string(REPLACE "${code_marker}" "${code}" page "${page}")
file(WRITE ${PAGE} "${page}")
