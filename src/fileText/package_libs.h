// expat and minizip, loaded at the first XML part or ZIP package read rather
// than with the library: a process that converts no package (.docx, .xlsx,
// .odt, .zip, XML, ...) does not pay for them at start-up.
#pragma once

#include <expat.h>
#include <minizip/unzip.h>

#include "common/result.h"

namespace fileText {

// The expat calls of the XML pull parser, resolved from "libexpat.so.1".
struct ExpatApi {
  decltype(&XML_ParserCreate) ParserCreate;
  decltype(&XML_ParserFree) ParserFree;
  decltype(&XML_SetUserData) SetUserData;
  decltype(&XML_SetElementHandler) SetElementHandler;
  decltype(&XML_SetCharacterDataHandler) SetCharacterDataHandler;
  decltype(&XML_SetParamEntityParsing) SetParamEntityParsing;
  decltype(&XML_GetParsingStatus) GetParsingStatus;
  decltype(&XML_StopParser) StopParser;
  decltype(&XML_ResumeParser) ResumeParser;
  decltype(&XML_Parse) Parse;
  decltype(&XML_GetCurrentByteIndex) GetCurrentByteIndex;
  decltype(&XML_GetCurrentByteCount) GetCurrentByteCount;
  decltype(&XML_GetCurrentLineNumber) GetCurrentLineNumber;
  decltype(&XML_GetErrorCode) GetErrorCode;
  decltype(&XML_ErrorString) ErrorString;
#ifdef XML_DTD
  decltype(&XML_SetBillionLaughsAttackProtectionMaximumAmplification) SetMaximumAmplification;
  decltype(&XML_SetBillionLaughsAttackProtectionActivationThreshold) SetActivationThreshold;
#endif
};

// The minizip calls of ZipPackage, resolved from "libminizip.so.1".
struct MinizipApi {
  decltype(&unzOpen64) Open64;
  decltype(&unzOpen2_64) Open2_64;
  decltype(&unzClose) Close;
  decltype(&unzGoToFirstFile) GoToFirstFile;
  decltype(&unzGoToNextFile) GoToNextFile;
  decltype(&unzGetCurrentFileInfo64) GetCurrentFileInfo64;
  decltype(&unzGetFilePos64) GetFilePos64;
  decltype(&unzGoToFilePos64) GoToFilePos64;
  decltype(&unzOpenCurrentFile) OpenCurrentFile;
  decltype(&unzReadCurrentFile) ReadCurrentFile;
  decltype(&unzCloseCurrentFile) CloseCurrentFile;
};

inline const common::ErrorId errExpatUnavailable{"cannot load libexpat"};
inline const common::ErrorId errMinizipUnavailable{"cannot load libminizip"};

// Each loads its library once per process; later calls return the same
// table, or the same error.
common::Result<const ExpatApi*> LoadExpat();
common::Result<const MinizipApi*> LoadMinizip();

}  // namespace fileText
