# Writes the page, its web app manifest and its service worker into a folder that holds the rest
# of a web build (the module's .js and .wasm, qtloader.js, the page's loader, style sheet,
# accessibility bridge and input script, the icons), with the build's name and the module's size
# written in. Run by the install of the web build, by bench/web for the floor, and by the tests to
# make a later build of a copy.
#
#   cmake -DTIME_WEB_DIST=FOLDER -DTIME_VERSION=1.0.0.0 -DTIME_PRODUCT_NAME=NAME
#         [-DTIME_WEB_MODULE=time] -P packaging/web/WebApp.cmake
#
# The build's name is the version and a hash of every file the service worker keeps (of the
# templates for the three written here), so any change to them makes another name and another
# cache, and the browser replaces the service worker and its files. The service worker also holds
# each file's own hash, which the browser checks as it fetches the file.
cmake_minimum_required(VERSION 3.21)
foreach(required TIME_WEB_DIST TIME_VERSION TIME_PRODUCT_NAME)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "WebApp.cmake: ${required} is not set")
    endif()
endforeach()
if(NOT DEFINED TIME_WEB_MODULE)
    set(TIME_WEB_MODULE time)
endif()
set(source ${CMAKE_CURRENT_LIST_DIR})
set(dist ${TIME_WEB_DIST})
set(TIME_WEB_SHORT_NAME "Zonavel")

set(copied ${TIME_WEB_MODULE}.js ${TIME_WEB_MODULE}.wasm qtloader.js loader.js time.css
    accessibility.js input.js time-32.png time-192.png time-512.png)
set(written time.html time.webmanifest)
set(hashed "${TIME_VERSION}\n${TIME_PRODUCT_NAME}\n")
foreach(file IN LISTS copied)
    if(NOT EXISTS ${dist}/${file})
        message(FATAL_ERROR "WebApp.cmake: ${dist}/${file} is missing")
    endif()
    file(SHA256 ${dist}/${file} digest)
    string(APPEND hashed "${file} ${digest}\n")
endforeach()
foreach(file IN LISTS written ITEMS sw.js)
    file(SHA256 ${source}/${file}.in digest)
    string(APPEND hashed "${file} ${digest}\n")
endforeach()
string(SHA256 digest "${hashed}")
string(SUBSTRING ${digest} 0 16 digest)
set(TIME_WEB_BUILD "${TIME_VERSION}-${digest}")
# The bytes the page counts while the module downloads: a compressed transfer's Content-Length
# counts others.
file(SIZE ${dist}/${TIME_WEB_MODULE}.wasm TIME_WEB_WASM_BYTES)

foreach(file IN LISTS written)
    configure_file(${source}/${file}.in ${dist}/${file} @ONLY)
endforeach()

# A file's Subresource Integrity: "sha256-" and the digest's bytes in base64.
function(integrity_of path out)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    file(SHA256 ${path} hex)
    string(APPEND hex "00")  # 32 bytes: ten groups of three and two bytes over, padded to a group
    set(text "")
    foreach(group RANGE 0 10)
        math(EXPR at "${group} * 6")
        string(SUBSTRING ${hex} ${at} 6 bits)
        math(EXPR bits "0x${bits}")
        foreach(shift 18 12 6 0)
            math(EXPR index "(${bits} >> ${shift}) & 63")
            string(SUBSTRING ${alphabet} ${index} 1 letter)
            string(APPEND text ${letter})
        endforeach()
    endforeach()
    string(SUBSTRING ${text} 0 43 text)
    set(${out} "sha256-${text}=" PARENT_SCOPE)
endfunction()
set(TIME_WEB_FILES "")
foreach(file IN LISTS written copied)
    integrity_of(${dist}/${file} integrity)
    string(APPEND TIME_WEB_FILES "  \"${file}\": \"${integrity}\",\n")
endforeach()
string(REGEX REPLACE ",\n$" "" TIME_WEB_FILES "${TIME_WEB_FILES}")
configure_file(${source}/sw.js.in ${dist}/sw.js @ONLY)
message(STATUS "web app: build ${TIME_WEB_BUILD} in ${dist}")
