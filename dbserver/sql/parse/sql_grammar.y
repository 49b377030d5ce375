/* The grammar of the server's SQL dialect. The build turns it into the
 * tables and driver of an LALR(1) parser (byacc). Each reduction runs a
 * builder: nodes collect on the node stack and list items in the list
 * queues, and the rule that completes a statement stores its record in the
 * statement object of the parse. A text is one or more statements with no
 * separator; the last one is the result.
 *
 * Every value on the parser stack points to a copy of the token value cell
 * kept for the parse (the stack holds pointers, not 1,024-byte cells); the
 * stack holds at most 200 entries. The one reduce/reduce conflict of the
 * grammar, between a parenthesised expression and a parenthesised prime
 * expression, goes to the expression (the earlier rule): parentheses build a
 * prime expression of their own only right after a sign. */
%{
#include <deque>

#include "base/debug.h"
#include "sql/lex/lexer.h"
#include "sql/lex/tokens.h"
#include "sql/parse/parser.h"
#include "sql/parse/tree_builder.h"

using namespace dbserver;
#define YYSTYPE const dbserver::TokenValueCell *
#define YYMAXDEPTH 200
#define YYINITSTACKSIZE 200

static int yylex(YYSTYPE *value);
static void yyerror(const char *message);

// Builds a column type; a size the type refuses is a syntax error.
static int buildDataType(int32_t token, int32_t width, int32_t scale) {
    int status = newDataType(token, width, scale);
    if (status == BUILD_REFUSED) reportParseError("Bad precision or scale for type.");
    return status;
}

static const int32_t NO_SIZE = -1;
%}

%pure-parser

%token KW_ALL 257 KW_ANY 258 KW_AS 259 KW_ASC 260 KW_AUTHORIZATION 261 KW_BETWEEN 262 KW_BY 263
%token KW_CHAR 264 KW_CHECK 265 KW_CLOSE 266 KW_COMMIT 267 KW_COBOL 268 KW_CREATE 269
%token KW_CURRENT 270 KW_CURSOR 271 KW_DECIMAL 272 KW_DECLARE 273 KW_DELETE 274 KW_DESC 275
%token KW_DISTINCT 276 KW_ESCAPE 277 KW_EXISTS 278 KW_FETCH 279 KW_FOR 280 KW_FORTRAN 281
%token KW_FROM 282 KW_GRANT 283 KW_GROUP 284 KW_HAVING 285 KW_IN 286 KW_INDICATOR 287
%token KW_INSERT 288 KW_INTO 289 KW_IS 290 KW_LANGUAGE 291 KW_LIKE 292 KW_MODULE 293 KW_NULL 294
%token KW_OF 295 KW_ON 296 KW_OPEN 297 KW_OPTION 298 KW_ORDER 299 KW_PASCAL 300 KW_PL1 301
%token KW_PRIVILEGES 302 KW_PROCEDURE 303 KW_PUBLIC 304 KW_ROLLBACK 305 KW_SCHEMA 306
%token KW_SELECT 307 KW_SET 308 KW_SOME 309 KW_SQLCODE 310 KW_TABLE 311 KW_TO 312 KW_VALUES 313
%token KW_VIEW 314 KW_UNION 315 KW_UNIQUE 316 KW_UPDATE 317 KW_USER 318 KW_WHERE 319 KW_WITH 320
%token KW_WORK 321
%token KW_AND 322 KW_OR 323 KW_NOT 324
%token PLUS 325 MINUS 326 STAR 327 SLASH 328
%token EQ 331 NE 332 GT 333 LT 334 GE 335 LE 336
%token KW_AVG 337 KW_MAX 338 KW_MIN 339 KW_SUM 340 KW_COUNT 341
%token IDENTIFIER 342 INTEGER_LITERAL 343 DECIMAL_LITERAL 344 STRING_LITERAL 345
%token KW_INTEGER 346 KW_REAL 347 KW_STRING 348 KW_DATE 350 KW_TRUE 351 KW_FALSE 352
%token KW_NUMERIC 353 KW_SMALLINT 354 KW_DOUBLE_PRECISION 355 KW_LOGICAL 357 KW_DROP 358
%token KW_INDEX 359 KW_DATABASE 360

%left KW_OR
%left KW_AND
%right KW_NOT
%left PLUS MINUS
%left STAR SLASH

%start statement_list

%%

statement_list
    : statement
    | statement_list statement
    ;

statement
    : select_statement
    | update_statement
    | delete_statement
    | insert_statement
    | create_table_statement
    | create_index_statement
    | drop_table_statement
    | create_database_statement
    ;

create_index_statement
    : KW_CREATE KW_INDEX column_ref KW_ON column_ref '(' index_element_list ')'
        { if (storeStatement(SQL_STMT_CREATE_INDEX, newCreateIndexStmt(0, TOKEN_ASC))) YYABORT; }
    | KW_CREATE KW_INDEX column_ref KW_ON column_ref '(' index_element_list ')' KW_ASC
        { if (storeStatement(SQL_STMT_CREATE_INDEX, newCreateIndexStmt(0, TOKEN_ASC))) YYABORT; }
    | KW_CREATE KW_INDEX column_ref KW_ON column_ref '(' index_element_list ')' KW_DESC
        { if (storeStatement(SQL_STMT_CREATE_INDEX, newCreateIndexStmt(0, TOKEN_DESC))) YYABORT; }
    | KW_CREATE KW_UNIQUE KW_INDEX column_ref KW_ON column_ref '(' index_element_list ')'
        { if (storeStatement(SQL_STMT_CREATE_INDEX, newCreateIndexStmt(1, TOKEN_ASC))) YYABORT; }
    | KW_CREATE KW_UNIQUE KW_INDEX column_ref KW_ON column_ref '(' index_element_list ')' KW_ASC
        { if (storeStatement(SQL_STMT_CREATE_INDEX, newCreateIndexStmt(1, TOKEN_ASC))) YYABORT; }
    | KW_CREATE KW_UNIQUE KW_INDEX column_ref KW_ON column_ref '(' index_element_list ')' KW_DESC
        { if (storeStatement(SQL_STMT_CREATE_INDEX, newCreateIndexStmt(1, TOKEN_DESC))) YYABORT; }
    ;

index_element_list
    : index_element                         { if (addIndexElement()) YYABORT; }
    | index_element_list ',' index_element  { if (addIndexElement()) YYABORT; }
    ;

index_element
    : expression  { if (newIndexElement()) YYABORT; }
    ;

drop_table_statement
    : KW_DROP KW_TABLE IDENTIFIER
        { if (storeStatement(SQL_STMT_DROP_TABLE, newDropTableStmt(nullptr, cellText(*$3)))) YYABORT; }
    | KW_DROP KW_TABLE IDENTIFIER '.' IDENTIFIER
        { if (storeStatement(SQL_STMT_DROP_TABLE, newDropTableStmt(cellText(*$3), cellText(*$5)))) YYABORT; }
    ;

create_database_statement
    : KW_CREATE KW_DATABASE STRING_LITERAL
        { if (storeStatement(SQL_STMT_CREATE_DATABASE, newCreateDatabaseStmt(cellText(*$3)))) YYABORT; }
    ;

create_table_statement
    : KW_CREATE KW_TABLE IDENTIFIER '(' table_element_list ')'
        { if (storeStatement(SQL_STMT_CREATE_TABLE, newCreateTableStmt(nullptr, cellText(*$3)))) YYABORT; }
    | KW_CREATE KW_TABLE IDENTIFIER '.' IDENTIFIER '(' table_element_list ')'
        { if (storeStatement(SQL_STMT_CREATE_TABLE, newCreateTableStmt(cellText(*$3), cellText(*$5)))) YYABORT; }
    ;

table_element_list
    : table_element                         { if (addTableElement()) YYABORT; }
    | table_element_list ',' table_element  { if (addTableElement()) YYABORT; }
    ;

table_element
    : column_definition  { if (newTableElement(KIND_TABLE_ELEMENT_COLUMN)) YYABORT; }
    ;

column_definition
    : IDENTIFIER data_type                  { if (newColumnDef(cellText(*$1), 1)) YYABORT; }
    | IDENTIFIER data_type KW_NOT KW_NULL   { if (newColumnDef(cellText(*$1), 0)) YYABORT; }
    ;

data_type
    : KW_INTEGER  { if (buildDataType(TOKEN_INTEGER, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_REAL     { if (buildDataType(TOKEN_REAL, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_CHAR     { if (buildDataType(TOKEN_CHAR, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_CHAR '(' INTEGER_LITERAL ')'
        { if (buildDataType(TOKEN_CHAR, cellInteger(*$3), NO_SIZE)) YYABORT; }
    | KW_NUMERIC  { if (buildDataType(TOKEN_NUMERIC, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_NUMERIC '(' INTEGER_LITERAL ')'
        { if (buildDataType(TOKEN_NUMERIC, cellInteger(*$3), NO_SIZE)) YYABORT; }
    | KW_NUMERIC '(' INTEGER_LITERAL ',' INTEGER_LITERAL ')'
        { if (buildDataType(TOKEN_NUMERIC, cellInteger(*$3), cellInteger(*$5))) YYABORT; }
    | KW_DECIMAL  { if (buildDataType(TOKEN_DECIMAL, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_DECIMAL '(' INTEGER_LITERAL ')'
        { if (buildDataType(TOKEN_DECIMAL, cellInteger(*$3), NO_SIZE)) YYABORT; }
    | KW_DECIMAL '(' INTEGER_LITERAL ',' INTEGER_LITERAL ')'
        { if (buildDataType(TOKEN_DECIMAL, cellInteger(*$3), cellInteger(*$5))) YYABORT; }
    | KW_SMALLINT          { if (buildDataType(TOKEN_SMALLINT, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_DOUBLE_PRECISION  { if (buildDataType(TOKEN_DOUBLE_PRECISION, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_DATE              { if (buildDataType(TOKEN_DATE, NO_SIZE, NO_SIZE)) YYABORT; }
    | KW_LOGICAL           { if (buildDataType(TOKEN_LOGICAL, NO_SIZE, NO_SIZE)) YYABORT; }
    ;

select_statement
    : KW_SELECT select_list table_expression
        { if (storeStatement(SQL_STMT_SELECT, newSelectStmt())) YYABORT; }
    ;

update_statement
    : KW_UPDATE IDENTIFIER '.' IDENTIFIER KW_SET set_list
        { if (storeStatement(SQL_STMT_UPDATE, newUpdateStmt(cellText(*$2), cellText(*$4), 0))) YYABORT; }
    | KW_UPDATE IDENTIFIER '.' IDENTIFIER KW_SET set_list where_clause
        { if (storeStatement(SQL_STMT_UPDATE, newUpdateStmt(cellText(*$2), cellText(*$4), 1))) YYABORT; }
    | KW_UPDATE IDENTIFIER KW_SET set_list
        { if (storeStatement(SQL_STMT_UPDATE, newUpdateStmt(nullptr, cellText(*$2), 0))) YYABORT; }
    | KW_UPDATE IDENTIFIER KW_SET set_list where_clause
        { if (storeStatement(SQL_STMT_UPDATE, newUpdateStmt(nullptr, cellText(*$2), 1))) YYABORT; }
    ;

delete_statement
    : KW_DELETE KW_FROM IDENTIFIER
        { if (storeStatement(SQL_STMT_DELETE, newDeleteStmt(nullptr, cellText(*$3), 0))) YYABORT; }
    | KW_DELETE KW_FROM IDENTIFIER where_clause
        { if (storeStatement(SQL_STMT_DELETE, newDeleteStmt(nullptr, cellText(*$3), 1))) YYABORT; }
    | KW_DELETE KW_FROM IDENTIFIER '.' IDENTIFIER where_clause
        { if (storeStatement(SQL_STMT_DELETE, newDeleteStmt(cellText(*$3), cellText(*$5), 1))) YYABORT; }
    ;

insert_statement
    : KW_INSERT KW_INTO IDENTIFIER '(' insert_column_list ')' KW_VALUES '(' insert_value_list ')'
        { if (storeStatement(SQL_STMT_INSERT, newInsertValuesStmt(nullptr, cellText(*$3), 1))) YYABORT; }
    | KW_INSERT KW_INTO IDENTIFIER KW_VALUES '(' insert_value_list ')'
        { if (storeStatement(SQL_STMT_INSERT, newInsertValuesStmt(nullptr, cellText(*$3), 0))) YYABORT; }
    | KW_INSERT KW_INTO IDENTIFIER '.' IDENTIFIER '(' insert_column_list ')' KW_VALUES '(' insert_value_list ')'
        { if (storeStatement(SQL_STMT_INSERT, newInsertValuesStmt(cellText(*$3), cellText(*$5), 1))) YYABORT; }
    | KW_INSERT KW_INTO IDENTIFIER '.' IDENTIFIER KW_VALUES '(' insert_value_list ')'
        { if (storeStatement(SQL_STMT_INSERT, newInsertValuesStmt(cellText(*$3), cellText(*$5), 0))) YYABORT; }
    | KW_INSERT KW_INTO IDENTIFIER select_statement
        { if (storeInsertSelect(nullptr, cellText(*$3))) YYABORT; }
    | KW_INSERT KW_INTO IDENTIFIER '.' IDENTIFIER select_statement
        { if (storeInsertSelect(cellText(*$3), cellText(*$5))) YYABORT; }
    ;

insert_value_list
    : insert_value                        { if (addInsertValue()) YYABORT; }
    | insert_value_list ',' insert_value  { if (addInsertValue()) YYABORT; }
    ;

insert_value
    : KW_NULL     { if (newInsertValue(1, 0)) YYABORT; }
    | MINUS atom  { if (newInsertValue(0, 1)) YYABORT; }
    | PLUS atom   { if (newInsertValue(0, 0)) YYABORT; }
    | atom        { if (newInsertValue(0, 0)) YYABORT; }
    ;

set_list
    : set_item               { if (addSetItem()) YYABORT; }
    | set_list ',' set_item  { if (addSetItem()) YYABORT; }
    ;

set_item
    : IDENTIFIER EQ expression  { if (newSetItem(cellText(*$1))) YYABORT; }
    | IDENTIFIER EQ KW_NULL
    ;

select_list
    : select_expression_list  { if (newSelectList(0)) YYABORT; }
    | STAR                    { if (newSelectList(1)) YYABORT; }
    ;

select_expression_list
    : expression                             { if (addSelectExpr()) YYABORT; }
    | select_expression_list ',' expression  { if (addSelectExpr()) YYABORT; }
    ;

table_expression
    : from_clause               { if (newWhereHolder(0)) YYABORT; }
    | from_clause where_clause  { if (newWhereHolder(1)) YYABORT; }
    ;

from_clause
    : KW_FROM table_reference_list
    ;

table_reference_list
    : table_reference                           { if (addFromItem()) YYABORT; }
    | table_reference_list ',' table_reference  { if (addFromItem()) YYABORT; }
    ;

table_reference
    : IDENTIFIER
        { if (newFromItem(nullptr, cellText(*$1), nullptr)) YYABORT; }
    | IDENTIFIER IDENTIFIER
        { if (newFromItem(nullptr, cellText(*$1), cellText(*$2))) YYABORT; }
    | IDENTIFIER '.' IDENTIFIER
        { if (newFromItem(cellText(*$1), cellText(*$3), nullptr)) YYABORT; }
    | IDENTIFIER '.' IDENTIFIER IDENTIFIER
        { if (newFromItem(cellText(*$1), cellText(*$3), cellText(*$4))) YYABORT; }
    ;

where_clause
    : KW_WHERE search_condition
    ;

search_condition
    : predicate                                 { if (newCondition(KIND_CONDITION_SIMPLE, 0)) YYABORT; }
    | KW_NOT search_condition                   { if (newCondition(KIND_CONDITION_NOT, 0)) YYABORT; }
    | search_condition KW_AND search_condition  { if (newCondition(KIND_CONDITION_AND_OR, TOKEN_AND)) YYABORT; }
    | search_condition KW_OR search_condition   { if (newCondition(KIND_CONDITION_AND_OR, TOKEN_OR)) YYABORT; }
    | '(' search_condition ')'
    ;

predicate
    : comparison_predicate  { if (newPredicate(KIND_PREDICATE)) YYABORT; }
    ;

comparison_predicate
    : expression EQ expression  { if (newComparison(KIND_COMPARISON, TOKEN_EQ)) YYABORT; }
    | expression NE expression  { if (newComparison(KIND_COMPARISON, TOKEN_NE)) YYABORT; }
    | expression LT expression  { if (newComparison(KIND_COMPARISON, TOKEN_LT)) YYABORT; }
    | expression GT expression  { if (newComparison(KIND_COMPARISON, TOKEN_GT)) YYABORT; }
    | expression LE expression  { if (newComparison(KIND_COMPARISON, TOKEN_LE)) YYABORT; }
    | expression GE expression  { if (newComparison(KIND_COMPARISON, TOKEN_GE)) YYABORT; }
    ;

expression
    : prime_expression               { if (newExpr(KIND_EXPR_SIMPLE, 0)) YYABORT; }
    | '(' expression ')'
    | expression PLUS expression     { if (newExpr(KIND_EXPR_OPERATION, TOKEN_PLUS)) YYABORT; }
    | expression MINUS expression    { if (newExpr(KIND_EXPR_OPERATION, TOKEN_MINUS)) YYABORT; }
    | expression STAR expression     { if (newExpr(KIND_EXPR_OPERATION, TOKEN_STAR)) YYABORT; }
    | expression SLASH expression    { if (newExpr(KIND_EXPR_OPERATION, TOKEN_SLASH)) YYABORT; }
    ;

prime_expression
    : atom                    { if (newPrimeExpr(KIND_PRIME_ATOM)) YYABORT; }
    | function_reference      { if (newPrimeExpr(KIND_PRIME_FUNCTION)) YYABORT; }
    | MINUS prime_expression
        {
            sqlDebugPrint("neg primeexpr\n");
            if (newPrimeExpr(KIND_PRIME_NEGATED)) YYABORT;
        }
    | PLUS prime_expression   { if (newPrimeExpr(KIND_PRIME_PLUS)) YYABORT; }
    | '(' expression ')'      { if (newPrimeExpr(KIND_PRIME_PARENTHESISED)) YYABORT; }
    ;

atom
    : KW_DATE '(' STRING_LITERAL ')'  { if (newAtom(KIND_ATOM_DATE, cellText(*$3))) YYABORT; }
    | column_ref                      { if (newAtom(KIND_ATOM_COLUMN, nullptr)) YYABORT; }
    | literal                         { if (newAtom(KIND_ATOM_LITERAL, nullptr)) YYABORT; }
    ;

function_reference
    : aggregate_name '(' KW_DISTINCT column_ref ')'  { if (newFuncRef(FUNC_ARGUMENT_DISTINCT_COLUMN)) YYABORT; }
    | aggregate_name '(' KW_ALL expression ')'       { if (newFuncRef(FUNC_ARGUMENT_EXPRESSION)) YYABORT; }
    | aggregate_name '(' expression ')'              { if (newFuncRef(FUNC_ARGUMENT_EXPRESSION)) YYABORT; }
    ;

aggregate_name
    : KW_AVG  { setFuncRefName(TOKEN_AVG); }
    | KW_MAX  { setFuncRefName(TOKEN_MAX); }
    | KW_MIN  { setFuncRefName(TOKEN_MIN); }
    | KW_SUM  { setFuncRefName(TOKEN_SUM); }
    ;

insert_column_list
    : IDENTIFIER                         { if (addInsertColumn(cellText(*$1))) YYABORT; }
    | insert_column_list ',' IDENTIFIER  { if (addInsertColumn(cellText(*$3))) YYABORT; }
    ;

literal
    : INTEGER_LITERAL  { if (newLiteral(TOKEN_INTEGER_LITERAL, *$1)) YYABORT; }
    | DECIMAL_LITERAL  { if (newLiteral(TOKEN_DECIMAL_LITERAL, *$1)) YYABORT; }
    | STRING_LITERAL   { if (newLiteral(TOKEN_STRING_LITERAL, *$1)) YYABORT; }
    | KW_TRUE          { if (newLiteral(TOKEN_TRUE, *$1)) YYABORT; }
    | KW_FALSE         { if (newLiteral(TOKEN_FALSE, *$1)) YYABORT; }
    ;

column_ref
    : IDENTIFIER                 { if (newColumnRef(nullptr, cellText(*$1), 0)) YYABORT; }
    | IDENTIFIER '.' IDENTIFIER  { if (newColumnRef(cellText(*$1), cellText(*$3), 0)) YYABORT; }
    | IDENTIFIER '.' STAR        { if (newColumnRef(cellText(*$1), nullptr, 1)) YYABORT; }
    ;

%%

// The grammar's token numbers are the lexer's.
static_assert(KW_ALL == TOKEN_ALL && KW_ANY == TOKEN_ANY && KW_AS == TOKEN_AS && KW_ASC == TOKEN_ASC);
static_assert(KW_AUTHORIZATION == TOKEN_AUTHORIZATION && KW_BETWEEN == TOKEN_BETWEEN && KW_BY == TOKEN_BY);
static_assert(KW_CHAR == TOKEN_CHAR && KW_CHECK == TOKEN_CHECK && KW_CLOSE == TOKEN_CLOSE);
static_assert(KW_COMMIT == TOKEN_COMMIT && KW_COBOL == TOKEN_COBOL && KW_CREATE == TOKEN_CREATE);
static_assert(KW_CURRENT == TOKEN_CURRENT && KW_CURSOR == TOKEN_CURSOR && KW_DECIMAL == TOKEN_DECIMAL);
static_assert(KW_DECLARE == TOKEN_DECLARE && KW_DELETE == TOKEN_DELETE && KW_DESC == TOKEN_DESC);
static_assert(KW_DISTINCT == TOKEN_DISTINCT && KW_ESCAPE == TOKEN_ESCAPE && KW_EXISTS == TOKEN_EXISTS);
static_assert(KW_FETCH == TOKEN_FETCH && KW_FOR == TOKEN_FOR && KW_FORTRAN == TOKEN_FORTRAN);
static_assert(KW_FROM == TOKEN_FROM && KW_GRANT == TOKEN_GRANT && KW_GROUP == TOKEN_GROUP);
static_assert(KW_HAVING == TOKEN_HAVING && KW_IN == TOKEN_IN && KW_INDICATOR == TOKEN_INDICATOR);
static_assert(KW_INSERT == TOKEN_INSERT && KW_INTO == TOKEN_INTO && KW_IS == TOKEN_IS);
static_assert(KW_LANGUAGE == TOKEN_LANGUAGE && KW_LIKE == TOKEN_LIKE && KW_MODULE == TOKEN_MODULE);
static_assert(KW_NULL == TOKEN_NULL && KW_OF == TOKEN_OF && KW_ON == TOKEN_ON && KW_OPEN == TOKEN_OPEN);
static_assert(KW_OPTION == TOKEN_OPTION && KW_ORDER == TOKEN_ORDER && KW_PASCAL == TOKEN_PASCAL);
static_assert(KW_PL1 == TOKEN_PL1 && KW_PRIVILEGES == TOKEN_PRIVILEGES && KW_PROCEDURE == TOKEN_PROCEDURE);
static_assert(KW_PUBLIC == TOKEN_PUBLIC && KW_ROLLBACK == TOKEN_ROLLBACK && KW_SCHEMA == TOKEN_SCHEMA);
static_assert(KW_SELECT == TOKEN_SELECT && KW_SET == TOKEN_SET && KW_SOME == TOKEN_SOME);
static_assert(KW_SQLCODE == TOKEN_SQLCODE && KW_TABLE == TOKEN_TABLE && KW_TO == TOKEN_TO);
static_assert(KW_VALUES == TOKEN_VALUES && KW_VIEW == TOKEN_VIEW && KW_UNION == TOKEN_UNION);
static_assert(KW_UNIQUE == TOKEN_UNIQUE && KW_UPDATE == TOKEN_UPDATE && KW_USER == TOKEN_USER);
static_assert(KW_WHERE == TOKEN_WHERE && KW_WITH == TOKEN_WITH && KW_WORK == TOKEN_WORK);
static_assert(KW_AND == TOKEN_AND && KW_OR == TOKEN_OR && KW_NOT == TOKEN_NOT);
static_assert(PLUS == TOKEN_PLUS && MINUS == TOKEN_MINUS && STAR == TOKEN_STAR && SLASH == TOKEN_SLASH);
static_assert(EQ == TOKEN_EQ && NE == TOKEN_NE && GT == TOKEN_GT && LT == TOKEN_LT && GE == TOKEN_GE);
static_assert(LE == TOKEN_LE && KW_AVG == TOKEN_AVG && KW_MAX == TOKEN_MAX && KW_MIN == TOKEN_MIN);
static_assert(KW_SUM == TOKEN_SUM && KW_COUNT == TOKEN_COUNT && IDENTIFIER == TOKEN_IDENTIFIER);
static_assert(INTEGER_LITERAL == TOKEN_INTEGER_LITERAL && DECIMAL_LITERAL == TOKEN_DECIMAL_LITERAL);
static_assert(STRING_LITERAL == TOKEN_STRING_LITERAL && KW_INTEGER == TOKEN_INTEGER);
static_assert(KW_REAL == TOKEN_REAL && KW_STRING == TOKEN_STRING && KW_DATE == TOKEN_DATE);
static_assert(KW_TRUE == TOKEN_TRUE && KW_FALSE == TOKEN_FALSE && KW_NUMERIC == TOKEN_NUMERIC);
static_assert(KW_SMALLINT == TOKEN_SMALLINT && KW_DOUBLE_PRECISION == TOKEN_DOUBLE_PRECISION);
static_assert(KW_LOGICAL == TOKEN_LOGICAL && KW_DROP == TOKEN_DROP && KW_INDEX == TOKEN_INDEX);
static_assert(KW_DATABASE == TOKEN_DATABASE && YYERRCODE == TOKEN_ERROR);

// Hands the parser the next token with a copy of the token value cell; a
// negative token counts as the end of the text.
// The copies of the token value cell that the parser stack points to;
// they stay put until the next parse.
static std::deque<dbserver::TokenValueCell> tokenCells;

static int yylex(YYSTYPE *value) {
    int32_t token = lexNextToken();
    tokenCells.push_back(lexTokenValue());
    *value = &tokenCells.back();
    return token < 0 ? TOKEN_END : token;
}

static void yyerror(const char *message) { reportParseError(message); }

namespace dbserver {

int runSqlParser() {
    tokenCells.clear();
    int result = yyparse();
    tokenCells.clear();
    return result;
}

} // namespace dbserver
