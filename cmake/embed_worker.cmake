# Writes OUTPUT, a script that sets self.shadegenWorkerSource to the text of
# MODULE (a WebAssembly module's script) and then WORKER (the page's worker)
# as one string: the page starts its worker from a blob of it, as a page
# opened from disk may load a script but not start a worker from a file.
#
#   cmake -DMODULE=... -DWORKER=... -DOUTPUT=... -P embed_worker.cmake
file(READ ${MODULE} module)
file(READ ${WORKER} worker)
set(text "${module}\n${worker}")
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\r" "\\r" text "${text}")
string(REPLACE "\n" "\\n" text "${text}")
file(WRITE ${OUTPUT} "// Made by CMake: the page's worker, after the WebAssembly module it runs.\nself.shadegenWorkerSource = \"${text}\";\n")
