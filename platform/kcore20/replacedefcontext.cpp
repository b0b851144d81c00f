/*
 * Supplies fixed context answers: no element, HTML output and the program's tax year.
 */
#include "globalinst.h"
#include "replacedefbase.h"
#include "replacedefframework.h"

DatenBase* rs_contextElement(parseStruct*) { return nullptr; }
int rs_contextOutputFormat(parseStruct*) { return RepFormatHtml; }
int rs_contextTaxYear(parseStruct*) { return QOR::global::GetGlobal()->getVezavejahr(); }
