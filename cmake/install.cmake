# cmake --install BUILD --prefix P: the programs, the default datafile, and a desktop entry that
# starts the editor in a window, guides on, Tiled's keys, with that datafile.
install(TARGETS tilemap tilemap-tool RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/data.dat DESTINATION share/tilemap)
# Without --data, and with no data.dat in the working folder, the editor takes that datafile,
# found from the folder it runs from, so a moved prefix still has it.
target_compile_definitions(tilemap_editor PRIVATE TILEMAP_INSTALLED_DATAFILE="../share/tilemap/data.dat")

# The entry names installed files, so it is written for the prefix of each install.
install(CODE [[
  # One argument of Exec, quoted: first the quoting rule, then the rule of string values, which
  # a reader undoes first; % starts a field code. (CMake installs into no path with a backslash.)
  function(desktop_argument text out)
    foreach(c "\"" "`" "$")
      string(REPLACE "${c}" "\\${c}" text "${text}")
    endforeach()
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    string(REPLACE "%" "%%" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
  endfunction()

  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  desktop_argument("${prefix}/bin/tilemap" exe)
  desktop_argument("${prefix}/share/tilemap/data.dat" data)
  set(entry "$ENV{DESTDIR}${prefix}/share/applications/tilemap.desktop")
  message(STATUS "Installing: ${entry}")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Tile Map Editor
GenericName=Tile map editor
Comment=Paint 2D game maps from a tile sheet
Exec=${exe} --window --guides --keys tiled --data ${data}
Terminal=false
Categories=Graphics;2DGraphics;
")
]])
