# `cmake --install build --prefix DIR` makes DIR one program directory, the
# layout the programs expect: the executables and PYXLET.HLP side by side.
# The programs find their files beside the real executable, so a symlink to
# one of them (in ~/bin, say) works too. No sample files: PYX-CONF writes
# PYXLET.INI, and tag, signature and dates files are the user's own.
foreach(program harvelt pyxlet pyx-conf)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
if(TARGET pyxlet_help)
  install(FILES ${PROJECT_BINARY_DIR}/pyxlet/PYXLET.HLP DESTINATION .)
endif()
# The man pages, made from the manual by the build: DIR/man/man1, so that
# `man -l DIR/man/man1/pyxlet.1` or MANPATH=DIR/man finds them.
if(TARGET man_pages)
  install(FILES ${PROJECT_BINARY_DIR}/man/pyxlet.1 ${PROJECT_BINARY_DIR}/man/pyx-conf.1
    ${PROJECT_BINARY_DIR}/man/harvelt.1 DESTINATION man/man1)
endif()
