# The plug-in's version block, built from the ZV_* version values of the root CMakeLists.txt and
# linked into the plug-in as an ELF section of its own (".zv_version"), where UVersionInfo reads it
# back from the file by name, as a version resource is read on Windows.
#
# The block: the magic "ZVVRSRC1", then entries of
#   uint16 key length, key (UTF-8), uint32 value length, value
# all little-endian, ended by a key length of 0. The keys are query paths:
#   "\"                                  the 52-byte fixed file-information block
#   "\VarFileInfo\Translation"           language (low 16 bits) and code page (high 16 bits)
#   "\StringFileInfo\LLLLCCCC\<Name>"    a string value (UTF-8, no terminator)

set(ZV_VERSION_LANGUAGE 0x0409)   # English (United States)
set(ZV_VERSION_CODEPAGE 0x04E4)   # 1252

# Appends the little-endian bytes of an integer to a C initialiser list.
function(_zv_bytes_le out value width)
  set(list "${${out}}")
  foreach(i RANGE 1 ${width})
    math(EXPR byte "(${value}) & 255")
    math(EXPR value "(${value}) >> 8")
    string(APPEND list "${byte},")
  endforeach()
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

function(_zv_bytes_text out text)
  set(list "${${out}}")
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND list "${bytes}")
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

# One entry whose value is the given C byte list of the given length.
function(_zv_entry out key value_bytes value_length)
  set(list "${${out}}")
  string(LENGTH "${key}" key_length)
  _zv_bytes_le(list ${key_length} 2)
  _zv_bytes_text(list "${key}")
  _zv_bytes_le(list ${value_length} 4)
  string(APPEND list "${value_bytes}\n")
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

function(_zv_string_entry out key value)
  set(list "${${out}}")
  set(bytes "")
  _zv_bytes_text(bytes "${value}")
  string(LENGTH "${value}" length)
  _zv_entry(list "${key}" "${bytes}" ${length})
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

# "a.b.c.d" as the two 32-bit words of the fixed block.
function(_zv_version_words version ms_out ls_out)
  string(REPLACE "." ";" numbers "${version}.0.0.0.0")
  list(GET numbers 0 major)
  list(GET numbers 1 minor)
  list(GET numbers 2 release)
  list(GET numbers 3 build)
  math(EXPR ms "((${major} & 65535) << 16) | (${minor} & 65535)")
  math(EXPR ls "((${release} & 65535) << 16) | (${build} & 65535)")
  set(${ms_out} ${ms} PARENT_SCOPE)
  set(${ls_out} ${ls} PARENT_SCOPE)
endfunction()

set(_zv_block "")
_zv_bytes_text(_zv_block "ZVVRSRC1")
string(APPEND _zv_block "\n")

# The fixed block (VS_FIXEDFILEINFO): signature, structure version, file and product versions,
# flags mask and flags, OS (unknown), type (a library), subtype, date.
_zv_version_words("${ZV_FILE_VERSION}" _zv_file_ms _zv_file_ls)
_zv_version_words("${ZV_PRODUCT_VERSION}" _zv_prod_ms _zv_prod_ls)
set(_zv_fixed "")
foreach(word 0xFEEF04BD 0x00010000 ${_zv_file_ms} ${_zv_file_ls} ${_zv_prod_ms} ${_zv_prod_ls}
             0x3F 0 0 2 0 0 0)
  _zv_bytes_le(_zv_fixed ${word} 4)
endforeach()
_zv_entry(_zv_block "\\" "${_zv_fixed}" 52)

set(_zv_translation "")
_zv_bytes_le(_zv_translation "${ZV_VERSION_LANGUAGE} | (${ZV_VERSION_CODEPAGE} << 16)" 4)
_zv_entry(_zv_block "\\VarFileInfo\\Translation" "${_zv_translation}" 4)

math(EXPR _zv_lang "${ZV_VERSION_LANGUAGE}" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR _zv_cp "${ZV_VERSION_CODEPAGE}" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${_zv_lang}" 2 -1 _zv_lang)
string(SUBSTRING "${_zv_cp}" 2 -1 _zv_cp)
foreach(var _zv_lang _zv_cp)
  string(TOUPPER "${${var}}" ${var})
  string(LENGTH "${${var}}" len)
  while(len LESS 4)
    set(${var} "0${${var}}")
    math(EXPR len "${len} + 1")
  endwhile()
endforeach()
set(_zv_table "\\StringFileInfo\\${_zv_lang}${_zv_cp}\\")

# The version strings: name in the block = the variable that holds its value.
set(_zv_string_pairs
    "CompanyName=ZV_COMPANY_NAME" "FileDescription=ZV_FILE_DESCRIPTION" "FileVersion=ZV_FILE_VERSION"
    "InternalName=ZV_INTERNAL_NAME" "LegalCopyright=ZV_LEGAL_COPYRIGHT"
    "OriginalFilename=ZV_ORIGINAL_FILENAME" "ProductName=ZV_PRODUCT_NAME"
    "ProductVersion=ZV_PRODUCT_VERSION" "Comments=ZV_COMMENTS")
foreach(pair ${_zv_string_pairs})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 var)
  if(DEFINED ${var} AND NOT "${${var}}" STREQUAL "")
    _zv_string_entry(_zv_block "${_zv_table}${name}" "${${var}}")
  endif()
endforeach()
_zv_bytes_le(_zv_block 0 2)

if(WIN32)
  # On Windows the same values make the plug-in's VERSIONINFO resource.
  string(REPLACE "." "," _zv_file_commas "${ZV_FILE_VERSION}")
  string(REPLACE "." "," _zv_prod_commas "${ZV_PRODUCT_VERSION}")
  set(_zv_rc_strings "")
  foreach(pair ${_zv_string_pairs})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 var)
    if(DEFINED ${var} AND NOT "${${var}}" STREQUAL "")
      string(REPLACE "\"" "\"\"" value "${${var}}")
      string(APPEND _zv_rc_strings "      VALUE \"${name}\", \"${value}\"\n")
    endif()
  endforeach()
  set(_zv_version_rc "${CMAKE_CURRENT_BINARY_DIR}/zv_version.rc")
  file(CONFIGURE OUTPUT "${_zv_version_rc}" CONTENT
"/* Generated by cmake/VersionInfo.cmake from the version values of the root CMakeLists.txt. */
#pragma code_page(65001)
1 VERSIONINFO
FILEVERSION ${_zv_file_commas}
PRODUCTVERSION ${_zv_prod_commas}
FILEFLAGSMASK 0x3F
FILEFLAGS 0
FILEOS 0x40004
FILETYPE 2
FILESUBTYPE 0
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"${_zv_lang}${_zv_cp}\"
    BEGIN
${_zv_rc_strings}    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", ${ZV_VERSION_LANGUAGE}, ${ZV_VERSION_CODEPAGE}
  END
END
")
  target_sources(${ZV_PLUGIN_NAME} PRIVATE "${_zv_version_rc}")
  return()
endif()

set(_zv_version_source "${CMAKE_CURRENT_BINARY_DIR}/zv_version_block.c")
file(CONFIGURE OUTPUT "${_zv_version_source}" CONTENT
"/* Generated by cmake/VersionInfo.cmake from the version values of the root CMakeLists.txt. */
__attribute__((used, section(\".zv_version\"), aligned(4)))
static const unsigned char zv_version_block[] = {
${_zv_block}};
" @ONLY)
target_sources(${ZV_PLUGIN_NAME} PRIVATE "${_zv_version_source}")
