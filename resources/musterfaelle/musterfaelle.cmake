# The sample cases: each readable description here becomes a case file in the program's resource
# folder (beside the program: <build>/resources), written by the program's own code at build time.
#   konfigurator_ledig.conf2019, konfigurator_verheiratet.conf2019, konfigurator_vast.conf2019,
#   konfigurator_bescheid.conf2019, konfigurator_banking.conf2019
#                                    "Musterfall Ledig", "Verheiratet", "mit Steuerdaten", "mit Bescheid"
#                                    and "mit Banking" of the sample-case page
#   Vorjahr/Musterfall Vorjahr.tl19  a case of the previous year, for the data takeover
#   muster.eur2020, muster.GEW2020   the EÜR sample case with its books ("Musterfall öffnen" of the
#                                    EÜR mode; the second name is the business edition's)
set(_mf_dir ${CMAKE_CURRENT_SOURCE_DIR}/musterfaelle)
set(_mf_out ${CMAKE_CURRENT_BINARY_DIR})

add_executable(tellumar_musterfallgenerator ${_mf_dir}/musterfallgenerator.cpp)
target_link_libraries(tellumar_musterfallgenerator PRIVATE tellumar_app tellumar_resources)

set(_mf_files)
function(tellumar_musterfall description output)
  get_filename_component(_folder "${_mf_out}/${output}" DIRECTORY)
  add_custom_command(OUTPUT "${_mf_out}/${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_folder}"
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:tellumar_musterfallgenerator> ${_mf_dir}/${description} "${_mf_out}/${output}"
    DEPENDS tellumar_musterfallgenerator ${_mf_dir}/${description}
    COMMENT "Musterfall ${output} erzeugen")
  set(_mf_files ${_mf_files} "${_mf_out}/${output}" PARENT_SCOPE)
endfunction()

tellumar_musterfall(ledig.txt konfigurator_ledig.conf2019)
tellumar_musterfall(verheiratet.txt konfigurator_verheiratet.conf2019)
tellumar_musterfall(vast.txt konfigurator_vast.conf2019)
tellumar_musterfall(bescheid.txt konfigurator_bescheid.conf2019)
tellumar_musterfall(banking.txt konfigurator_banking.conf2019)
tellumar_musterfall(vorjahr.txt "Vorjahr/Musterfall Vorjahr.tl19")
tellumar_musterfall(eur.txt muster.eur2020)
tellumar_musterfall(eur.txt muster.GEW2020)
add_custom_target(tellumar_musterfaelle ALL DEPENDS ${_mf_files})
