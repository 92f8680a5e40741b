# The browser build's libraries: static archives built once by scripts/install-deps-web from
# Debian's source packages, under TF_WEB_DEPS. They get the names the native build's
# pkg-config and package look-ups give, so the rest of the build is the same.
set(TF_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps" CACHE PATH "The web build's libraries")
set(TF_ASSET_DIR "${PROJECT_SOURCE_DIR}/build/assets" CACHE PATH "The asset tree to ship (from a native build)")
set(TF_NATIVE_ICON_DIR "${PROJECT_SOURCE_DIR}/build/icons" CACHE PATH "The program's icons (from a native build)")
# The program is downloaded over a phone's network before anything runs: size before speed,
# as for the libraries (scripts/build-web-deps). Same arithmetic as any other level: no fast
# maths, and -ffp-contract=off stays (CMakeLists.txt). Our own code is optimised as a whole at
# the link (-flto: 26 KB smaller, 8 KB of it compressed; the flags come on the link line too).
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
if(NOT EXISTS "${TF_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${TF_WEB_DEPS}: run scripts/install-deps-web first")
endif()

function(tf_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${TF_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TF_WEB_DEPS}/include;${TF_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# Dependents after what they use: the archives are linked in this order. No SDL2_image, libpng
# or libjpeg: the page's pictures are all WebP and it writes none (engine/image_codec.cpp), so
# the engine's use of SDL2_image is an empty target here.
tf_web_library(PkgConfig::SDL2_IMAGE)
tf_web_library(PkgConfig::SDL2_MIXER SDL2_mixer)
tf_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype z)
tf_web_library(PkgConfig::SDL2 SDL2)
tf_web_library(pugixml::pugixml pugixml)
tf_web_library(PkgConfig::WEBP webp)
tf_web_library(ZLIB::ZLIB z)
# A build without threads: nothing to link for them.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(CHIPMUNK_INCLUDE_DIR "${TF_WEB_DEPS}/include")
set(CHIPMUNK_LIBRARY "${TF_WEB_DEPS}/lib/libchipmunk.a")
