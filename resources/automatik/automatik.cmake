# The default rule set of the categorisation and the EÜR's account rules: the readable sources
# here become rules.bin and eurrules.bin at build time, and a qrc generated beside them puts the
# files into the program's resources.
set(_ak_dir ${CMAKE_CURRENT_SOURCE_DIR}/automatik)
set(_ak_out ${CMAKE_CURRENT_BINARY_DIR}/automatik)
file(MAKE_DIRECTORY ${_ak_out})

add_executable(tellumar_rulesbuilder ${_ak_dir}/rulesbuilder.cpp)
target_link_libraries(tellumar_rulesbuilder PRIVATE autocategorization_rulefilewriter Qt5::Core)
set_target_properties(tellumar_rulesbuilder PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)

set(RULES_BIN ${_ak_out}/rules.bin)
add_custom_command(OUTPUT ${RULES_BIN}
  COMMAND tellumar_rulesbuilder ${_ak_dir}/autokategorisierung_regeln.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/booking/taxcategories.json ${RULES_BIN}
  DEPENDS tellumar_rulesbuilder ${_ak_dir}/autokategorisierung_regeln.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/booking/taxcategories.json
  COMMENT "Regeldatei der Kategorisierung erzeugen")

set(EUR_RULES_BIN ${_ak_out}/eurrules.bin)
add_custom_command(OUTPUT ${EUR_RULES_BIN}
  COMMAND tellumar_rulesbuilder ${_ak_dir}/eur_kontierungsregeln.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/booking/eurkontenplan.json ${EUR_RULES_BIN}
  DEPENDS tellumar_rulesbuilder ${_ak_dir}/eur_kontierungsregeln.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/booking/eurkontenplan.json
  COMMENT "Regeldatei der EÜR-Kontierung erzeugen")

configure_file(${_ak_dir}/automatik.qrc.in ${_ak_out}/automatik.qrc @ONLY)
add_custom_command(OUTPUT ${_ak_out}/qrc_automatik.cpp
  COMMAND Qt5::rcc --name automatik -o ${_ak_out}/qrc_automatik.cpp ${_ak_out}/automatik.qrc
  DEPENDS ${RULES_BIN} ${EUR_RULES_BIN} ${_ak_out}/automatik.qrc
  WORKING_DIRECTORY ${_ak_out})
set_source_files_properties(${_ak_out}/qrc_automatik.cpp PROPERTIES GENERATED ON SKIP_AUTOMOC ON SKIP_AUTORCC ON SKIP_AUTOUIC ON)
target_sources(tellumar_resources PRIVATE ${_ak_out}/qrc_automatik.cpp)
