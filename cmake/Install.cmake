# `cmake --install build --prefix DIR` makes DIR one program directory, the
# layout the programs expect: the executables, PYXLET.HLP and the sample
# files side by side. The programs find their files beside the real
# executable, so a symlink to one of them (in ~/bin, say) works too.
foreach(program harvelt pyxlet pyx-conf)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
if(TARGET pyxlet_help)
  install(FILES ${PROJECT_BINARY_DIR}/pyxlet/PYXLET.HLP DESTINATION .)
endif()
# Sample files of the programs, when a folder ships any.
file(GLOB pyx_samples ${PROJECT_SOURCE_DIR}/samples/*)
if(pyx_samples)
  install(FILES ${pyx_samples} DESTINATION .)
endif()
