// The SQL scanner: a 256-entry table of token routines, the continuation of comments and strings
// that run on from the previous line, and the keyword store built from the dialect's word lists.
#include "highlight/SynHighlighterSQL.h"

#include <span>

namespace quillet {

namespace {

// ---- word lists, comma-separated; each list fills one token kind

constexpr std::string_view kSybaseKeywords =
    "absolute,action,add,after,alias,all,allocate,alter,and,any,are,arith_overflow,as,asc,"
    "assertion,async,at,authorization,avg,before,begin,between,bit,bit_length,boolean,both,"
    "breadth,break,browse,bulk,by,call,cascade,cascaded,case,cast,catalog,char,char_convert,"
    "char_length,character,character_length,check,checkpoint,close,clustered,coalesce,collate,"
    "collation,column,commit,completion,compute,confirm,connect,connection,constraint,constraints,"
    "continue,controlrow,convert,corresponding,count,create,cross,current,current_date,"
    "current_time,current_timestamp,current_user,cursor,cycle,data,database,date,day,dbcc,"
    "deallocate,dec,decimal,declare,default,deferrable,deferred,delete,depth,desc,describe,"
    "descriptor,diagnostics,dictionary,dis,disconnect,distinct,domain,double,drop,dummy,dump,each,"
    "else,elseif,en,end,endtran,equals,errlvl,errordata,errorexit,escape,except,exception,"
    "exclusive,exec,execute,exists,exit,exp_row_size,external,extract,false,fetch,fillfactor,"
    "first,float,for,foreign,found,from,full,general,get,global,go,goto,grant,group,having,"
    "holdlock,hour,identity,identity_gap,identity_insert,identity_start,if,ignore,immediate,in,"
    "index,indicator,initially,inner,input,insensitive,insert,install,int,integer,intersect,"
    "interval,into,is,isolation,jar,join,key,kill,language,last,leading,leave,left,less,level,"
    "like,limit,lineno,load,local,lock,loop,lower,match,max,max_rows_per_page,min,minute,mirror,"
    "mirrorexit,modify,module,month,names,national,natural,nchar,new,next,no,noholdlock,"
    "nonclustered,none,not,null,nullif,numeric,numeric_truncation,object,octet_length,of,off,"
    "offsets,oid,old,on,once,online,only,open,operation,operators,option,or,order,others,outer,"
    "output,over,overlaps,pad,parameters,partial,partition,pendant,perm,permanent,plan,position,"
    "precision,preorder,prepare,preserve,primary,print,prior,private,privileges,proc,procedure,"
    "processexit,protected,proxy_table,public,quiesce,raiserror,read,readpast,readtext,real,"
    "reconfigure,recursive,ref,reference,referencing,relative,remove,reorg,replace,replication,"
    "reservepagegap,resignal,restrict,return,returns,revoke,right,role,rollback,routine,row,"
    "rowcount,rows,rule,save,savepoint,schema,scroll,search,second,section,select,sensitive,"
    "sequence,session_user,set,setuser,shared,shutdown,signal,similar,size,smallint,some,space,"
    "sql,sqlcode,sqlerror,sqlexception,sqlstate,statistics,stripe,structure,substring,sum,"
    "syb_identity,syb_restree,system_user,table,temp,temporary,test,textsize,then,there,time,"
    "timestamp,timezone_hour,timezone_minute,to,trailing,tran,transaction,translate,translation,"
    "trigger,trim,true,truncate,tsequal,type,under,union,unique,unknown,unpartition,update,upper,"
    "usage,use,user,user_option,using,value,values,varchar,variable,varying,view,virtual,visible,"
    "wait,waitfor,when,whenever,where,while,with,without,work,write,writetext,year,zone";

// The other dialects; the editor itself only ever uses the one above.
constexpr std::string_view kStandardKeywords =
    "absolute,action,add,all,allocate,alter,and,any,are,as,asc,assertion,at,authorization,avg,"
    "begin,between,bit,bit_length,both,by,cascade,cascaded,case,cast,catalog,char,char_length,"
    "character,character_length,check,close,coalesce,collate,collation,column,commit,connect,"
    "connection,constraint,constraints,continue,convert,corresponding,count,create,cross,current,"
    "current_date,current_time,current_timestamp,current_user,cursor,date,day,deallocate,dec,"
    "decimal,declare,default,deferrable,deferred,delete,desc,describe,descriptor,diagnostics,"
    "disconnect,distinct,domain,double,drop,else,end,end-exec,escape,except,exception,exec,"
    "execute,exists,external,extract,false,fetch,first,float,for,foreign,found,from,full,get,"
    "global,go,goto,grant,group,having,hour,identity,immediate,in,indicator,initially,inner,input,"
    "insensitive,insert,int,integer,intersect,interval,into,is,isolation,join,key,language,last,"
    "leading,left,level,like,local,lower,match,max,min,minute,module,month,names,national,natural,"
    "nchar,next,no,not,null,nullif,numeric,octet_length,of,on,only,open,option,or,order,outer,"
    "output,overlaps,pad,partial,position,precision,prepare,preserve,primary,prior,privileges,"
    "procedure,public,read,real,references,relative,restrict,revoke,right,rollback,rows,schema,"
    "scroll,second,section,select,session,session_user,set,size,smallint,some,space,sql,sqlcode,"
    "sqlerror,sqlstate,substring,sum,system_user,table,temporary,then,time,timestamp,"
    "timezone_hour,timezone_minute,to,trailing,transaction,translate,translation,trim,true,union,"
    "unique,unknown,update,upper,usage,user,using,value,values,varchar,varying,view,when,whenever,"
    "where,with,work,write,year,zone";

// INT, DEC, REAL and TIME are in the keyword list of this dialect and not here, so they come out
// as tkKey while INTEGER, DECIMAL and TIMESTAMP come out as data types.
constexpr std::string_view kInterbase6Types =
    "BLOB,CHAR,CHARACTER,DATE,DECIMAL,DOUBLE,FLOAT,INTEGER,NUMERIC,PRECISION,SMALLINT,TIMESTAMP,"
    "VARCHAR";

// LookupWord ignores what follows a word, so these names are functions even without an opening
// parenthesis.
constexpr std::string_view kInterbase6Functions = "AVG,CAST,COUNT,GEN_ID,MAX,MIN,SUM,UPPER";

// The case of the entries is of no importance: both the hash and the comparison in LookupWord
// treat 'a' and 'A' alike, so upper-case and lower-case lists can be mixed.
constexpr std::string_view kInterbase6Keywords =
    "ACTIVE,ADD,AFTER,ALL,ALTER,AND,ANY,AS,ASC,ASCENDING,AT,AUTO,AUTODDL,BASED,BASENAME,BEFORE,"
    "BEGIN,BETWEEN,BLOBEDIT,BUFFER,BY,CACHE,CASCADE,CHARACTER_LENGTH,CHAR_LENGTH,CHECK,"
    "CHECK_POINT_LENGTH,CLOSE,COLLATE,COLLATION,COLUMN,COMMIT,COMMITTED,COMPILETIME,COMPUTED,"
    "CONDITIONAL,CONNECT,CONSTRAINT,CONTAINING,CONTINUE,CREATE,CSTRING,CURRENT,CURSOR,DATABASE,"
    "DB_KEY,DEBUG,DEC,DECLARE,DEFAULT,DELETE,DESC,DESCENDING,DESCRIBE,DESCRIPTOR,DISCONNECT,"
    "DISPLAY,DISTINCT,DO,DOMAIN,DROP,ECHO,EDIT,ELSE,END,ENTRY_POINT,ESCAPE,EVENT,EXCEPTION,"
    "EXECUTE,EXISTS,EXIT,EXTERN,EXTERNAL,EXTRACT,FETCH,FILE,FILTER,FIRST,FOR,FOREIGN,FOUND,"
    "FREE_IT,FROM,FULL,FUNCTION,GDSCODE,GENERATOR,GLOBAL,GOTO,GRANT,GROUP,GROUP_COMMIT_WAIT,"
    "GROUP_COMMIT_WAIT_TIME,HAVING,HELP,HOUR,IF,IMMEDIATE,IN,INACTIVE,INDEX,INDICATOR,INIT,INNER,"
    "INPUT,INPUT_TYPE,INSERT,INT,INTO,IS,ISOLATION,ISQL,JOIN,KEY,LAST,LC_MESSAGES,LC_TYPE,LEFT,"
    "LENGTH,LEV,LEVEL,LIKE,LOGFILE,LOG_BUFFER_SIZE,LONG,MANUAL,MAXIMUM,MAXIMUM_SEGMENT,"
    "MAX_SEGMENT,MERGE,MESSAGE,MINIMUM,MINUTE,MODULE_NAME,MONTH,NAMES,NATIONAL,NATURAL,NCHAR,NO,"
    "NOAUTO,NOT,NULL,NUM_LOG_BUFFERS,NUM_LOG_BUFS,OCTET_LENGTH,OF,ON,ONLY,OPEN,OPTION,OR,ORDER,"
    "OUTER,OUTPUT,OUTPUT_TYPE,OVERFLOW,PAGE,PAGELENGTH,PAGES,PAGE_SIZE,PARAMETER,PASSWORD,PLAN,"
    "POSITION,POST_EVENT,PREPARE,PRIMARY,PRIVILEGES,PROCEDURE,PROTECTED,PUBLIC,QUIT,"
    "RAW_PARTITIONS,READ,REAL,RECORD_VERSION,REFERENCES,RELEASE,RESERV,RESERVING,RESTRICT,RETAIN,"
    "RETURN,RETURNING_VALUES,RETURNS,REVOKE,RIGHT,ROLE,ROLLBACK,RUNTIME,SCHEMA,SECOND,SEGMENT,"
    "SELECT,SET,SHADOW,SHARED,SHELL,SHOW,SINGULAR,SIZE,SNAPSHOT,SOME,SORT,SQLCODE,SQLERROR,"
    "SQLWARNING,STABILITY,STARTING,STARTS,STATEMENT,STATIC,STATISTICS,SUB_TYPE,SUSPEND,TABLE,"
    "TERMINATOR,THEN,TIME,TO,TRANSACTION,TRANSLATE,TRANSLATION,TRIGGER,TRIM,TYPE,UNCOMMITTED,"
    "UNION,UNIQUE,UPDATE,USER,USING,VALUE,VALUES,VARIABLE,VARYING,VERSION,VIEW,WAIT,WEEKDAY,WHEN,"
    "WHENEVER,WHERE,WHILE,WITH,WORK,WRITE,YEAR,YEARDAY";

// AVG, MAX, MIN and SUM are reserved words in this list, whereas the 2K dialect files them as
// functions. COUNT is a function in both.
constexpr std::string_view kMSSQL7Keywords =
    "ABSOLUTE,ADD,ALL,ALTER,AND,ANY,AS,ASC,AUTHORIZATION,AVG,BACKUP,BEGIN,BETWEEN,BREAK,BROWSE,"
    "BULK,BY,CASCADE,CASE,CHECK,CHECKPOINT,CLOSE,CLUSTERED,COLUMN,COMMIT,COMMITTED,COMPUTE,"
    "CONFIRM,CONSTRAINT,CONTAINS,CONTAINSTABLE,CONTINUE,CONTROLROW,CREATE,CROSS,CURRENT,"
    "CURRENT_DATE,CURRENT_TIME,CURSOR,DATABASE,DBCC,DEALLOCATE,DECLARE,DEFAULT,DELETE,DENY,DESC,"
    "DISK,DISTINCT,DISTRIBUTED,DOUBLE,DROP,DUMMY,DUMP,ELSE,END,ERRLVL,ERROREXIT,ESCAPE,EXCEPT,"
    "EXEC,EXECUTE,EXISTS,EXIT,FETCH,FILE,FILLFACTOR,FIRST,FOR,FOREIGN,FREETEXT,FREETEXTTABLE,FROM,"
    "FULL,GLOBAL,GOTO,GRANT,GROUP,HAVING,HOLDLOCK,IDENTITY,IDENTITYCOL,IDENTITY_INSERT,IF,IN,"
    "INDEX,INNER,INSERT,INTERSECT,INTO,IS,ISOLATION,JOIN,KEY,KILL,LAST,LEFT,LEVEL,LIKE,LINENO,"
    "LOAD,MAX,MIN,MIRROREXIT,NATIONAL,NEXT,NOCHECK,NONCLUSTERED,NOT,NULL,OF,OFF,OFFSETS,ON,ONCE,"
    "ONLY,OPEN,OPENDATASOURCE,OPENQUERY,OPENROWSET,OPTION,OR,ORDER,OUTER,OVER,PERCENT,PERM,"
    "PERMANENT,PLAN,PRECISION,PREPARE,PRIMARY,PRINT,PRIOR,PRIVILEGES,PROC,PROCEDURE,PROCESSEXIT,"
    "PUBLIC,RAISERROR,READ,READTEXT,RECONFIGURE,REFERENCES,RELATIVE,REPEATABLE,REPLICATION,"
    "RESTORE,RESTRICT,RETURN,REVOKE,RIGHT,ROLLBACK,ROWCOUNT,ROWGUIDCOL,RULE,SAVE,SCHEMA,SELECT,"
    "SERIALIZABLE,SESSION_USER,SET,SETUSER,SHUTDOWN,SOME,STATISTICS,SUM,SYSTEM_USER,TABLE,TEMP,"
    "TEMPORARY,TEXTSIZE,THEN,TO,TOP,TRAN,TRANSACTION,TRIGGER,TRUNCATE,TSEQUAL,UNCOMMITTED,UNION,"
    "UNIQUE,UPDATE,UPDATETEXT,USE,USER,VALUES,VARYING,VIEW,WAITFOR,WHEN,WHERE,WHILE,WITH,WORK,"
    "WRITETEXT";

// A word belongs in one list of a dialect only. If it were in two, its kind would depend on which
// entry LookupWord meets first in the chain.
constexpr std::string_view kMSSQL7Types =
    "BINARY,BIT,CHAR,DATETIME,DECIMAL,FLOAT,IMAGE,INT,MONEY,NCHAR,NTEXT,NUMERIC,NVARCHAR,REAL,"
    "SMALLDATETIME,SMALLINT,SMALLMONEY,SYSNAME,TEXT,TIMESTAMP,TINYINT,UNIQUEIDENTIFIER,VARBINARY,"
    "VARCHAR";

// The names that start with "@@" stay whole because IdentifierCharSet contains '@' in the
// Microsoft dialects, and that set is what the list is split by. VariableProc hands such names to
// IdentProc in this dialect.
constexpr std::string_view kMSSQL7Functions =
    "@@CONNECTIONS,@@CPU_BUSY,@@CURSOR_ROWS,@@DATEFIRST,@@DBTS,@@ERROR,@@FETCH_STATUS,@@IDENTITY,"
    "@@IDLE,@@IO_BUSY,@@LANGID,@@LANGUAGE,@@LOCK_TIMEOUT,@@MAX_CONNECTIONS,@@MAX_PRECISION,"
    "@@NESTLEVEL,@@OPTIONS,@@PACKET_ERRORS,@@PACK_RECEIVED,@@PACK_SENT,@@PROCID,@@REMSERVER,"
    "@@ROWCOUNT,@@SERVERNAME,@@SERVICENAME,@@SPID,@@TEXTSIZE,@@TIMETICKS,@@TOTAL_ERRORS,"
    "@@TOTAL_READ,@@TOTAL_WRITE,@@TRANCOUNT,@@VERSION,ABS,ACOS,APP_NAME,ASCII,ASIN,ATAN,ATN2,CAST,"
    "CEILING,CHARINDEX,COALESCE,COL_LENGTH,COL_NAME,COLUMNPROPERTY,CONVERT,COS,COT,COUNT,"
    "CURRENT_TIMESTAMP,CURRENT_USER,CURSOR_STATUS,DATABASEPROPERTY,DATALENGTH,DATEADD,DATEDIFF,"
    "DATENAME,DATEPART,DAY,DB_ID,DB_NAME,DEGREES,DIFFERENCE,EXP,FILE_ID,FILE_NAME,FILEGROUP_ID,"
    "FILEGROUP_NAME,FILEGROUPPROPERTY,FILEPROPERTY,FLOOR,FORMATMESSAGE,FULLTEXTCATALOGPROPERTY,"
    "FULLTEXTSERVICEPROPERTY,GETANSINULL,GETDATE,GROUPING,HOST_ID,HOST_NAME,IDENT_INCR,IDENT_SEED,"
    "INDEX_COL,INDEXPROPERTY,IS_MEMBER,IS_SRVROLEMEMBER,ISDATE,ISNULL,ISNUMERIC,LEN,LOG,LOG10,"
    "LOWER,LTRIM,MONTH,NEWID,NULLIF,OBJECT_ID,OBJECT_NAME,OBJECTPROPERTY,OPENXML,PARSENAME,"
    "PATINDEX,PERMISSIONS,PI,POWER,QUOTENAME,RADIANS,RAND,REPLACE,REPLICATE,REVERSE,ROUND,RTRIM,"
    "SIGN,SIN,SOUNDEX,SPACE,SQRT,SQUARE,STATS_DATE,STDEV,STR,STUFF,SUBSTRING,SUSER_ID,SUSER_NAME,"
    "SUSER_SID,SUSER_SNAME,TAN,TEXTPTR,TEXTVALID,TYPEPROPERTY,UNICODE,UPPER,USER_ID,USER_NAME,"
    "YEAR";

// CHARACTER is a reserved word here, while CHAR is in the list of types, so the two spellings get
// different attributes.
constexpr std::string_view kMySQLKeywords =
    "ACTION,ADD,AGGREGATE,ALL,ALTER,AFTER,AND,AS,ASC,AUTO_INCREMENT,AVG_ROW_LENGTH,BETWEEN,BOTH,"
    "BY,CASCADE,CHANGE,CHARACTER,CHECK,CHECKSUM,COLUMN,COLUMNS,COMMENT,CONSTRAINT,CREATE,CROSS,"
    "CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,DATA,DATABASE,DATABASES,DAY_HOUR,DAY_MINUTE,"
    "DAY_SECOND,DEFAULT,DELAYED,DELAY_KEY_WRITE,DELETE,DESC,DESCRIBE,DISTINCT,DISTINCTROW,DROP,"
    "ENCLOSED,ESCAPE,ESCAPED,EXPLAIN,FIELDS,FILE,FIRST,FLUSH,FOR,FOREIGN,FROM,FULL,FUNCTION,"
    "GLOBAL,GRANT,GRANTS,GROUP,HAVING,HEAP,HIGH_PRIORITY,HOSTS,HOUR_MINUTE,HOUR_SECOND,IDENTIFIED,"
    "IF,IGNORE,IN,INDEX,INFILE,INNER,INSERT,INSERT_ID,INTO,IS,ISAM,JOIN,KEY,KEYS,KILL,"
    "LAST_INSERT_ID,LEADING,LEFT,LIKE,LIMIT,LINES,LOAD,LOCAL,LOCK,LOGS,LOW_PRIORITY,MATCH,"
    "MAX_ROWS,MEDIUM,MERGE,MIN_ROWS,MINUTE_SECOND,MODIFY,MYISAM,NATURAL,NO,NOT,NULL,OPTIMIZE,"
    "OPTION,OPTIONALLY,OR,ORDER,OUTER,OUTFILE,PACK_KEYS,PARTIAL,PASSWORD,PRIMARY,PRIVILEGES,"
    "PROCEDURE,PROCESS,PROCESSLIST,READ,REFERENCES,RELOAD,REGEXP,RENAME,REPLACE,RESTRICT,RETURNS,"
    "REVOKE,RLIKE,ROW,ROWS,SELECT,SET,SHOW,SHUTDOWN,SONAME,SQL_BIG_RESULT,SQL_BIG_SELECTS,"
    "SQL_BIG_TABLES,SQL_LOG_OFF,SQL_LOG_UPDATE,SQL_LOW_PRIORITY_UPDATES,SQL_SELECT_LIMIT,"
    "SQL_SMALL_RESULT,SQL_WARNINGS,STARTING,STATUS,STRAIGHT_JOIN,TABLE,TABLES,TEMPORARY,"
    "TERMINATED,THEN,TO,TRAILING,TYPE,UNIQUE,UNLOCK,UNSIGNED,UPDATE,USAGE,USE,USING,VALUES,"
    "VARIABLES,WHEN,WHERE,WITH,WRITE,ZEROFILL";

constexpr std::string_view kMySQLTypes =
    "TINYINT,SMALLINT,MEDIUMINT,INT,INTEGER,BIGINT,FLOAT,DOUBLE,REAL,DECIMAL,NUMERIC,DATE,"
    "DATETIME,TIMESTAMP,TIME,YEAR,CHAR,VARCHAR,TINYBLOB,TINYTEXT,BLOB,TEXT,MEDIUMBLOB,MEDIUMTEXT,"
    "LONGBLOB,LONGTEXT,ENUM,BOOL,STRING";

// Names of functions that are also plain words, such as USER, HOUR, POSITION or FORMAT, are filed
// as functions wherever they occur, column names included.
constexpr std::string_view kMySQLFunctions =
    "ABS,ACOS,ADDDATE,ASCII,ASIN,ATAN,ATAN2,AVG,BENCHMARK,BIN,BIT_AND,BIT_COUNT,BIT_LENGTH,BIT_OR,"
    "CEILING,CHAR_LENGTH,CHARACTER_LENGTH,CONCAT,CONCAT_WS,CONNECTION_ID,CONV,COS,COT,COUNT,"
    "CURDATE,CURTIME,DATE_ADD,DATE_FORMAT,DATE_SUB,DAYNAME,DAYOFMONTH,DAYOFWEEK,DAYOFYEAR,DECODE,"
    "DEGREES,ELT,ENCODE,ENCRYPT,EXP,EXPORT_SET,EXTRACT,FIELD,FIND_IN_SET,FLOOR,FORMAT,FROM_DAYS,"
    "FROM_UNIXTIME,GET_LOCK,GREATEST,HEX,HOUR,IFNULL,INSTR,INTERVAL,ISNULL,LCASE,LEAST,LENGTH,"
    "LOAD_FILE,LOCATE,LOG,LOG10,LOWER,LPAD,LTRIM,MAKE_SET,MAX,MD5,MID,MIN,MINUTE,MOD,MONTH,"
    "MONTHNAME,NOW,NULLIF,OCT,OCTET_LENGTH,ORD,PERIOD_ADD,PERIOD_DIFF,PI,POSITION,POW,POWER,"
    "QUARTER,QUOTE,RADIANS,RAND,RELEASE_LOCK,REPEAT,REVERSE,RIGHT,ROUND,RPAD,RTRIM,SEC_TO_TIME,"
    "SECOND,SESSION_USER,SHA1,SIGN,SIN,SOUNDEX,SPACE,SQRT,STD,STDDEV,STRCMP,SUBDATE,SUBSTRING,"
    "SUBSTRING_INDEX,SUM,SYSDATE,SYSTEM_USER,TAN,TIME_FORMAT,TIME_TO_SEC,TO_DAYS,TRIM,TRUNCATE,"
    "UCASE,UNIX_TIMESTAMP,UPPER,USER,VERSION,WEEK,WEEKDAY,YEARWEEK,YEAR_MONTH";

// Oracle spreads its words over eight lists. BEGIN and END are here, while IF, LOOP and EXCEPTION
// are PL/SQL words, so one block can show both kinds.
constexpr std::string_view kOracleKeywords =
    "ACCESS,ADD,ADMIN,AFTER,ALL,ALLOCATE,ALTER,ANALYZE,AND,ANY,ARCHIVE,ARCHIVELOG,AS,ASC,AUDIT,"
    "AUTHENTICATED,AUTHID,AUTOEXTEND,BACKUP,BECOME,BEFORE,BEGIN,BETWEEN,BITMAP,BLOCKSIZE,BODY,BY,"
    "CACHE,CANCEL,CASCADE,CHAINED,CHANGE,CHECK,CHECKPOINT,CHUNK,CLUSTER,COALESCE,COLUMN,COLUMNS,"
    "COMMENT,COMMIT,COMMITTED,COMPATIBILITY,COMPILE,COMPLETE,COMPRESS,COMPUTE,CONNECT,CONSTRAINT,"
    "CONSTRAINTS,CONTENTS,CONTEXT,CONTROLFILE,CREATE,CROSS,CURRENT,CURSOR,CYCLE,DATABASE,DATAFILE,"
    "DEALLOCATE,DEBUG,DEFAULT,DEFERRABLE,DEFERRED,DELETE,DESC,DETERMINISTIC,DICTIONARY,DIRECTORY,"
    "DISABLE,DISCONNECT,DISMOUNT,DISTINCT,DROP,EACH,ELSE,ENABLE,END,ESCAPE,EXCEPT,EXCEPTIONS,"
    "EXCHANGE,EXCLUSIVE,EXECUTE,EXISTS,EXPLAIN,EXTENT,EXTERNALLY,FAILED_LOGIN_ATTEMPTS,FILE,"
    "FLASHBACK,FLUSH,FOR,FORCE,FOREIGN,FREELIST,FREELISTS,FROM,FULL,FUNCTION,GLOBAL,GLOBALLY,"
    "GRANT,GROUP,GROUPS,HASH,HAVING,HEAP,IDENTIFIED,IDLE_TIME,IMMEDIATE,IN,INCLUDING,INCREMENT,"
    "INDEX,INDEXES,INITIAL,INITIALLY,INITRANS,INNER,INSERT,INSTANCE,INTERSECT,INTO,INVALIDATE,IS,"
    "ISOLATION,JAVA,JOIN,KEEP,KEY,KILL,LAYER,LEFT,LESS,LEVEL,LIBRARY,LIKE,LIMIT,LINK,LIST,LOB,"
    "LOCAL,LOCK,LOGFILE,LOGGING,MANAGE,MASTER,MAXDATAFILES,MAXEXTENTS,MAXINSTANCES,MAXLOGFILES,"
    "MAXSIZE,MAXTRANS,MAXVALUE,MEMBER,MERGE,MINEXTENTS,MINUS,MINVALUE,MODE,MODIFY,MONITORING,"
    "MOUNT,MOVE,NATURAL,NESTED,NEXT,NOARCHIVELOG,NOAUDIT,NOCACHE,NOCOMPRESS,NOCYCLE,NOLOGGING,"
    "NOMAXVALUE,NOMINVALUE,NONE,NOORDER,NOPARALLEL,NORESETLOGS,NORMAL,NOSORT,NOT,NOTHING,NOWAIT,"
    "NULL,OF,OFF,OFFLINE,ON,ONLINE,ONLY,OPEN,OPTIMAL,OPTION,OR,ORDER,ORGANIZATION,OUTER,OVERFLOW,"
    "OWN,PACKAGE,PARALLEL,PARTITION,PASSWORD,PASSWORD_GRACE_TIME,PASSWORD_LIFE_TIME,"
    "PASSWORD_LOCK_TIME,PASSWORD_REUSE_MAX,PASSWORD_REUSE_TIME,PASSWORD_VERIFY_FUNCTION,PCTFREE,"
    "PCTINCREASE,PCTUSED,PERMANENT,PRIMARY,PRIOR,PRIVATE,PRIVILEGES,PROCEDURE,PROFILE,PUBLIC,"
    "PURGE,QUERY,QUOTA,RANGE,READ,REBUILD,RECOVER,RECOVERY,REFERENCES,REFERENCING,REFRESH,RENAME,"
    "REPLACE,RESET,RESETLOGS,RESIZE,RESOURCE,RESTRICTED,RETURN,REUSE,REVOKE,RIGHT,ROLE,ROLES,"
    "ROLLBACK,ROW,ROWS,SAMPLE,SAVEPOINT,SCHEMA,SCN,SEGMENT,SELECT,SEQUENCE,SERIALIZABLE,SESSION,"
    "SESSIONS_PER_USER,SET,SHARE,SHARED,SHRINK,SHUTDOWN,SIZE,SNAPSHOT,SOME,SORT,SPECIFICATION,"
    "SPLIT,STANDBY,START,STATEMENT_ID,STATISTICS,STOP,STORAGE,STORE,STRUCTURE,SUCCESSFUL,SWITCH,"
    "SYNONYM,SYSDBA,SYSOPER,SYSTEM,TABLE,TABLES,TABLESPACE,TEMPFILE,TEMPORARY,THEN,THROUGH,TO,"
    "TRACE,TRANSACTION,TRIGGER,TRIGGERS,TRUNCATE,TYPE,UNARCHIVED,UNDO,UNIFORM,UNION,UNIQUE,"
    "UNLIMITED,UNLOCK,UNUSABLE,UNUSED,UPDATE,USAGE,USE,USING,VALIDATE,VALIDATION,VALUES,VIEW,WHEN,"
    "WHENEVER,WHERE,WITH,WITHOUT,WORK,WORKAREA_SIZE_POLICY";

// DAY, MONTH, YEAR, SECOND and ZONE are listed as data types in this dialect, along with INTERVAL
// and TIMESTAMP.
constexpr std::string_view kOracleTypes =
    "ANYDATA,ANYDATASET,ANYTYPE,BFILE,BINARY_DOUBLE,BINARY_FLOAT,BINARY_INTEGER,BLOB,BOOLEAN,CHAR,"
    "CHARACTER,CLOB,DATE,DAY,DEC,DECIMAL,DOUBLE,FLOAT,INT,INTEGER,INTERVAL,LONG,MLSLABEL,MONTH,"
    "NCHAR,NCLOB,NUMBER,NUMERIC,NVARCHAR2,PLS_INTEGER,PRECISION,RAW,REAL,ROWID,SECOND,SMALLINT,"
    "TIME,TIMESTAMP,UROWID,VARCHAR,VARCHAR2,VARYING,YEAR,ZONE";

// These names have a kind of their own, drawn with the exception attribute. '_' is an identifier
// character, so NO_DATA_FOUND is looked up as one word.
constexpr std::string_view kOracleExceptions =
    "ACCESS_INTO_NULL,CASE_NOT_FOUND,COLLECTION_IS_NULL,CURSOR_ALREADY_OPEN,DUP_VAL_ON_INDEX,"
    "INVALID_CURSOR,INVALID_NUMBER,LOGIN_DENIED,NO_DATA_FOUND,NOT_LOGGED_ON,PROGRAM_ERROR,"
    "ROWTYPE_MISMATCH,SELF_IS_NULL,STORAGE_ERROR,SUBSCRIPT_BEYOND_COUNT,SUBSCRIPT_OUTSIDE_LIMIT,"
    "SYS_INVALID_ROWID,TIMEOUT_ON_RESOURCE,TOO_MANY_ROWS,ZERO_DIVIDE";

constexpr std::string_view kOracleFunctions =
    "ABS,ACOS,ADD_MONTHS,APPENDCHILDXML,ASCII,ASCIISTR,ASIN,ATAN,ATAN2,AVG,BFILENAME,BIN_TO_NUM,"
    "BITAND,CARDINALITY,CAST,CEIL,CHARTOROWID,CHR,COLLECT,COMPOSE,CONCAT,CONVERT,CORR,COS,COSH,"
    "COUNT,COVAR_POP,COVAR_SAMP,CUME_DIST,CURRENT_DATE,CURRENT_TIMESTAMP,DBTIMEZONE,DECODE,"
    "DECOMPOSE,DENSE_RANK,DEPTH,DEREF,DUMP,EMPTY_BLOB,EMPTY_CLOB,EXISTSNODE,EXP,EXTRACT,"
    "EXTRACTVALUE,FIRST_VALUE,FLOOR,FROM_TZ,GREATEST,GROUP_ID,GROUPING,GROUPING_ID,HEXTORAW,"
    "INITCAP,INSTR,INSTRB,LAG,LAST_DAY,LAST_VALUE,LEAD,LEAST,LENGTH,LENGTHB,LN,LNNVL,"
    "LOCALTIMESTAMP,LOG,LOWER,LPAD,LTRIM,MAKE_REF,MAX,MEDIAN,MIN,MOD,MONTHS_BETWEEN,NANVL,"
    "NEW_TIME,NEXT_DAY,NLS_CHARSET_DECL_LEN,NLS_CHARSET_ID,NLS_CHARSET_NAME,NLS_INITCAP,NLS_LOWER,"
    "NLS_UPPER,NLSSORT,NTILE,NULLIF,NUMTODSINTERVAL,NUMTOYMINTERVAL,NVL,NVL2,ORA_HASH,PATH,"
    "PERCENT_RANK,PERCENTILE_CONT,PERCENTILE_DISC,POWER,POWERMULTISET,RANK,RATIO_TO_REPORT,"
    "RAWTOHEX,RAWTONHEX,REF,REFTOHEX,REGEXP_INSTR,REGEXP_REPLACE,REGEXP_SUBSTR,REMAINDER,ROUND,"
    "ROW_NUMBER,ROWIDTOCHAR,ROWIDTONCHAR,RPAD,RTRIM,SESSIONTIMEZONE,SIGN,SIN,SINH,SOUNDEX,SQRT,"
    "STDDEV,STDDEV_POP,STDDEV_SAMP,SUBSTR,SUBSTRB,SUM,SYS_CONNECT_BY_PATH,SYS_CONTEXT,"
    "SYS_EXTRACT_UTC,SYS_GUID,SYS_TYPEID,SYS_XMLAGG,SYS_XMLGEN,SYSDATE,SYSTIMESTAMP,TAN,TANH,"
    "TO_BINARY_DOUBLE,TO_BINARY_FLOAT,TO_CHAR,TO_CLOB,TO_DATE,TO_DSINTERVAL,TO_LOB,TO_MULTI_BYTE,"
    "TO_NCHAR,TO_NCLOB,TO_NUMBER,TO_SINGLE_BYTE,TO_TIMESTAMP,TO_TIMESTAMP_TZ,TO_YMINTERVAL,"
    "TRANSLATE,TREAT,TRIM,TRUNC,TZ_OFFSET,UID,UNISTR,UPDATEXML,UPPER,USER,USERENV,VALUE,VAR_POP,"
    "VAR_SAMP,VARIANCE,VSIZE,WIDTH_BUCKET,XMLAGG,XMLCOLATTVAL,XMLCONCAT,XMLELEMENT,XMLFOREST,"
    "XMLSEQUENCE,XMLTRANSFORM,XRANGE";

// The kind of these words is tkComment, which makes IdentProc take the rest of the line with them.
// The position in the line is not checked: a word "rem" in the middle of a statement starts a
// comment too.
constexpr std::string_view kOracleCommentWords = "REM,REMA,REMAR,REMARK";

// Only the package part of a call is matched. In DBMS_OUTPUT.PUT_LINE the dot ends the word, so
// DBMS_OUTPUT is found here and PUT_LINE is looked up on its own and stays an identifier.
constexpr std::string_view kOraclePackages =
    "DBMS_ALERT,DBMS_APPLICATION_INFO,DBMS_AQ,DBMS_AQADM,DBMS_DDL,DBMS_DEBUG,DBMS_DEFER,"
    "DBMS_DESCRIBE,DBMS_FLASHBACK,DBMS_JOB,DBMS_LOB,DBMS_LOCK,DBMS_LOGMNR,DBMS_METADATA,"
    "DBMS_MVIEW,DBMS_OBFUSCATION_TOOLKIT,DBMS_OUTPUT,DBMS_PIPE,DBMS_PROFILER,DBMS_RANDOM,"
    "DBMS_REDEFINITION,DBMS_REFRESH,DBMS_REPAIR,DBMS_RESOURCE_MANAGER,DBMS_RLS,DBMS_ROWID,"
    "DBMS_SESSION,DBMS_SHARED_POOL,DBMS_SPACE,DBMS_SQL,DBMS_STATS,DBMS_TRACE,DBMS_TRANSACTION,"
    "DBMS_TYPES,DBMS_UTILITY,DBMS_WM,DBMS_XMLGEN,DBMS_XMLQUERY,DBMS_XPLAN,OWA_COOKIE,OWA_UTIL,"
    "UTL_COLL,UTL_ENCODE,UTL_FILE,UTL_HTTP,UTL_INADDR,UTL_RAW,UTL_REF,UTL_SMTP,UTL_TCP,UTL_URL";

constexpr std::string_view kOraclePLSQLWords =
    "ABORT,ACCEPT,ARRAY,ARRAYLEN,ASSERT,ASSIGN,AT,AUTHORIZATION,AUTONOMOUS_TRANSACTION,BULK,"
    "BULK_EXCEPTIONS,BULK_ROWCOUNT,CALL,CASE,CLOSE,CONSTANT,CURRVAL,DECLARE,DEFINITION,DELAY,"
    "DIGITS,DISPOSE,DO,ELSIF,ENTRY,EXCEPTION,EXCEPTION_INIT,EXIT,FALSE,FETCH,FORALL,FOUND,GENERIC,"
    "GOTO,IF,INDICATOR,ISOPEN,LOOP,NEW,NEXTVAL,NOTFOUND,NOCOPY,OPERATOR,OTHERS,OUT,PRAGMA,RAISE,"
    "RECORD,RELEASE,RESTRICT_REFERENCES,RETURNING,REVERSE,ROWCOUNT,ROWTYPE,RUN,SERIALLY_REUSABLE,"
    "SQL,SQLCODE,SQLERRM,SUBTYPE,TASK,TRUE,WHILE,XOR";

// These words are coloured wherever they stand, not only at the start of a line. IsReservedWord
// does not count them as reserved.
constexpr std::string_view kOracleSQLPlusCommands =
    "APP,APPINFO,ARRAYSIZE,AUTOCOMMIT,AUTOPRINT,AUTORECOVERY,AUTOTRACE,BLOCKTERMINATOR,BREAK,"
    "BTITLE,CMDSEP,COLSEP,COPY,COPYCOMMIT,COPYTYPECHECK,DEFINE,DESCRIBE,ECHO,EDITFILE,EMBEDDED,"
    "ESCCHAR,EXITCOMMIT,FEEDBACK,FLAGGER,HEADING,HEADSEP,HOST,LINESIZE,LOBOFFSET,LOGSOURCE,"
    "LONGCHUNKSIZE,MARKUP,NEWPAGE,NUMFORMAT,NUMWIDTH,PAGESIZE,PAUSE,PRINT,PROMPT,RECSEP,"
    "RECSEPCHAR,REPFOOTER,REPHEADER,SERVEROUTPUT,SHIFTINOUT,SHOWMODE,SPOOL,SQLBLANKLINES,SQLCASE,"
    "SQLCONTINUE,SQLNUMBER,SQLPLUSCOMPATIBILITY,SQLPREFIX,SQLPROMPT,SQLTERMINATOR,STARTUP,SUFFIX,"
    "TAB,TERMOUT,TIMING,TRIMOUT,TRIMSPOOL,TTITLE,UNDERLINE,UNDEFINE,VARIABLE,VERIFY,WRAPPED";

// C is a type of its own, so a lone "c", for example as a table alias, is coloured as a data type.
constexpr std::string_view kIngresTypes =
    "BYTE,C,CHAR,CHARACTER,DATE,DECIMAL,FLOAT,FLOAT4,FLOAT8,INT1,INT2,INT4,INTEGER,INTEGER1,"
    "INTEGER2,INTEGER4,LONG,MONEY,OBJECT_KEY,SMALLINT,TABLE_KEY,VARCHAR,VARYING";

constexpr std::string_view kIngresKeywords =
    "ABORT,ACTIVATE,ADD,ADDFORM,AFTER,ALL,ALTER,AND,ANY,AS,ASC,AT,AUTHORIZATION,AUTOCOMMIT,AVG,"
    "BEGIN,BETWEEN,BREAKDISPLAY,BY,BYREF,CALL,CALLFRAME,CALLPROC,CASCADE,CHECK,CLEAR,CLEARROW,"
    "CLOSE,COLUMN,COMMAND,COMMENT,COMMIT,CONNECT,CONSTRAINT,CONTINUE,COPY,COUNT,CREATE,CURRENT,"
    "CURSOR,DECLARE,DEFAULT,DELETE,DELETEROW,DESC,DESCRIBE,DESCRIPTOR,DESTROY,DIRECT,DISABLE,"
    "DISCONNECT,DISPLAY,DISTINCT,DISTRIBUTE,DO,DOWN,DROP,ELSE,ELSEIF,ENABLE,END,ENDDATA,"
    "ENDDISPLAY,ENDFORMS,ENDIF,ENDLOOP,ENDSELECT,ENDWHILE,ESCAPE,EXCLUDING,EXECUTE,EXISTS,EXIT,"
    "FETCH,FIELD,FINALIZE,FOR,FOREIGN,FORMDATA,FORMINIT,FORMS,FROM,FULL,GET,GETFORM,GETOPER,"
    "GETROW,GLOBAL,GOTO,GRANT,GROUP,HAVING,HELP,HELPFILE,HELP_FORMS,HELP_FRS,IDENTIFIED,IF,"
    "IMMEDIATE,IMPORT,IN,INCLUDE,INDEX,INDICATOR,INGRES,INITIALIZE,INITTABLE,INNER,INQUIRE_FORMS,"
    "INQUIRE_FRS,INQUIRE_INGRES,INSERT,INSERTROW,INTEGRITY,INTO,IS,JOIN,KEY,LEFT,LEVEL,LIKE,"
    "LOADTABLE,LOCAL,MAX,MENUITEM,MESSAGE,MIN,MODE,MODIFY,MODULE,MOVE,NATURAL,NEXT,NOECHO,NOT,"
    "NOTRIM,NULL,OF,ON,ONLY,OPEN,OPTION,OR,ORDER,OUT,OUTER,PARAMETER,PERMIT,PREPARE,PRESERVE,"
    "PRIMARY,PRINT,PRINTSCREEN,PRIVILEGES,PROCEDURE,PROMPT,PUBLIC,PURGETABLE,PUTFORM,PUTOPER,"
    "PUTROW,QUALIFICATION,RAISE,READ,REDISPLAY,REFERENCES,REFERENCING,REGISTER,RELOCATE,REMOVE,"
    "RENAME,REPEAT,REPEATED,REPLACE,REPLICATE,RESTRICT,RESULT,RESUME,RETURN,REVOKE,RIGHT,ROLE,"
    "ROLLBACK,ROW,ROWS,RUN,SAVE,SAVEPOINT,SCHEMA,SCREEN,SCROLL,SCROLLDOWN,SCROLLUP,SECTION,SELECT,"
    "SESSION,SET,SLEEP,SOME,SORT,SQL,STOP,SUBMENU,SUM,SYSTEM,TABLE,TABLEDATA,TEMPORARY,THEN,TO,"
    "TYPE,UNCOMMITTED,UNION,UNIQUE,UNLOADTABLE,UNTIL,UP,UPDATE,USER,USING,VALIDATE,VALIDROW,"
    "VALUES,VIEW,WHEN,WHENEVER,WHERE,WHILE,WITH,WORK";

// The names with a leading underscore can be found because the routine table sends '_' to
// IdentProc just as it does letters.
constexpr std::string_view kIngresFunctions =
    "_BINTIM,_BIO_CNT,_CPU_MS,_DATE,_DIO_CNT,_ET_SEC,_PFAULT_CNT,_TIME,_VERSION,ABS,ATAN,"
    "CHAREXTRACT,CONCAT,COS,DATE_GMT,DATE_PART,DATE_TRUNC,DBMSINFO,DOW,EXP,HEX,IFNULL,INTERVAL,"
    "LENGTH,LOCATE,LOG,LOWERCASE,MOD,NUMERIC_TRUNC,PAD,SHIFT,SIN,SIZE,SQUEEZE,SQRT,TEXT,TRIM,"
    "UPPERCASE,VARBYTE";

constexpr std::string_view kMSSQL2KKeywords =
    "ADD,ALL,ALTER,AND,ANY,AS,ASC,AUTHORIZATION,BACKUP,BEGIN,BETWEEN,BREAK,BROWSE,BULK,BY,CASCADE,"
    "CASE,CHECK,CHECKPOINT,CLOSE,CLUSTERED,COLLATE,COLUMN,COMMIT,COMPUTE,CONSTRAINT,CONTAINS,"
    "CONTAINSTABLE,CONTINUE,CREATE,CROSS,CURRENT,CURRENT_DATE,CURRENT_TIME,CURSOR,DATABASE,DBCC,"
    "DEALLOCATE,DECLARE,DEFAULT,DELETE,DENY,DESC,DISK,DISTINCT,DISTRIBUTED,DOUBLE,DROP,DUMMY,DUMP,"
    "ELSE,END,ERRLVL,ESCAPE,EXCEPT,EXEC,EXECUTE,EXISTS,EXIT,FETCH,FILE,FILLFACTOR,FOR,FOREIGN,"
    "FREETEXT,FREETEXTTABLE,FROM,FULL,FUNCTION,GOTO,GRANT,GROUP,HAVING,HOLDLOCK,IDENTITY,"
    "IDENTITYCOL,IDENTITY_INSERT,IF,IN,INDEX,INNER,INSERT,INTERSECT,INTO,IS,JOIN,KEY,KILL,LEFT,"
    "LIKE,LINENO,LOAD,NATIONAL,NOCHECK,NONCLUSTERED,NOT,NULL,OF,OFF,OFFSETS,ON,OPEN,"
    "OPENDATASOURCE,OPENQUERY,OPENROWSET,OPENXML,OPTION,OR,ORDER,OUTER,OVER,PERCENT,PLAN,"
    "PRECISION,PRIMARY,PRINT,PROC,PROCEDURE,PUBLIC,RAISERROR,READ,READTEXT,RECONFIGURE,REFERENCES,"
    "REPLICATION,RESTORE,RESTRICT,RETURN,REVOKE,RIGHT,ROLLBACK,ROWCOUNT,ROWGUIDCOL,RULE,SAVE,"
    "SCHEMA,SELECT,SESSION_USER,SET,SETUSER,SHUTDOWN,SOME,STATISTICS,SYSTEM_USER,TABLE,TEXTSIZE,"
    "THEN,TO,TOP,TRAN,TRANSACTION,TRIGGER,TRUNCATE,TSEQUAL,UNION,UNIQUE,UPDATE,UPDATETEXT,USE,"
    "USER,VALUES,VARYING,VIEW,WAITFOR,WHEN,WHERE,WHILE,WITH,WRITETEXT";

// The lists of this dialect differ in case, which has no effect on the lookup.
constexpr std::string_view kMSSQL2KTypes =
    "bigint,binary,bit,char,datetime,decimal,float,image,int,money,nchar,ntext,numeric,nvarchar,"
    "real,smalldatetime,smallint,smallmoney,sql_variant,sysname,text,timestamp,tinyint,"
    "uniqueidentifier,varbinary,varchar";

constexpr std::string_view kMSSQL2KFunctions =
    "@@CONNECTIONS,@@CPU_BUSY,@@CURSOR_ROWS,@@DATEFIRST,@@DBTS,@@ERROR,@@FETCH_STATUS,@@IDENTITY,"
    "@@IDLE,@@IO_BUSY,@@LANGID,@@LANGUAGE,@@LOCK_TIMEOUT,@@MAX_CONNECTIONS,@@MAX_PRECISION,"
    "@@NESTLEVEL,@@OPTIONS,@@PACKET_ERRORS,@@PACK_RECEIVED,@@PACK_SENT,@@PROCID,@@REMSERVER,"
    "@@ROWCOUNT,@@SERVERNAME,@@SERVICENAME,@@SPID,@@TEXTSIZE,@@TIMETICKS,@@TOTAL_ERRORS,"
    "@@TOTAL_READ,@@TOTAL_WRITE,@@TRANCOUNT,@@VERSION,ABS,ACOS,APP_NAME,ASCII,ASIN,ATAN,ATN2,AVG,"
    "BINARY_CHECKSUM,CAST,CEILING,CHARINDEX,CHECKSUM,CHECKSUM_AGG,COALESCE,COL_LENGTH,COL_NAME,"
    "COLLATIONPROPERTY,COLUMNPROPERTY,CONVERT,COS,COT,COUNT,COUNT_BIG,CURRENT_TIMESTAMP,"
    "CURRENT_USER,CURSOR_STATUS,DATABASEPROPERTY,DATABASEPROPERTYEX,DATALENGTH,DATEADD,DATEDIFF,"
    "DATENAME,DATEPART,DAY,DB_ID,DB_NAME,DEGREES,DIFFERENCE,EXP,FILE_ID,FILE_NAME,FILEGROUP_ID,"
    "FILEGROUP_NAME,FILEGROUPPROPERTY,FILEPROPERTY,FLOOR,FORMATMESSAGE,FULLTEXTCATALOGPROPERTY,"
    "FULLTEXTSERVICEPROPERTY,GETANSINULL,GETDATE,GETUTCDATE,GROUPING,HAS_DBACCESS,HOST_ID,"
    "HOST_NAME,IDENT_CURRENT,IDENT_INCR,IDENT_SEED,INDEX_COL,INDEXKEY_PROPERTY,INDEXPROPERTY,"
    "IS_MEMBER,IS_SRVROLEMEMBER,ISDATE,ISNULL,ISNUMERIC,LEN,LOG,LOG10,LOWER,LTRIM,MAX,MIN,MONTH,"
    "NEWID,NULLIF,OBJECT_ID,OBJECT_NAME,OBJECTPROPERTY,PARSENAME,PATINDEX,PERMISSIONS,PI,POWER,"
    "QUOTENAME,RADIANS,RAND,REPLACE,REPLICATE,REVERSE,ROUND,ROWCOUNT_BIG,RTRIM,SCOPE_IDENTITY,"
    "SERVERPROPERTY,SESSIONPROPERTY,SIGN,SIN,SOUNDEX,SPACE,SQL_VARIANT_PROPERTY,SQRT,SQUARE,"
    "STATS_DATE,STDEV,STDEVP,STR,STUFF,SUBSTRING,SUM,SUSER_SID,SUSER_SNAME,TAN,TEXTPTR,TEXTVALID,"
    "TYPEPROPERTY,UNICODE,UPPER,USER_ID,USER_NAME,VAR,VARP,YEAR";

// One list with the token kind that all its words receive. The text is only viewed, so it must
// outlive the entry; the string literals above do.
struct TWordList {
    TSynSQLSyn::TtkTokenKind kind;
    std::string_view words;
};

using Sql = TSynSQLSyn;

// A single list means a single kind: int and count are reserved words in this dialect, not a data
// type and a function. The same holds for Sybase.
constexpr TWordList kStandardLists[] = {{Sql::tkKey, kStandardKeywords}};
constexpr TWordList kInterbase6Lists[] = {{Sql::tkDatatype, kInterbase6Types},
                                          {Sql::tkFunction, kInterbase6Functions},
                                          {Sql::tkKey, kInterbase6Keywords}};
constexpr TWordList kMSSQL7Lists[] = {{Sql::tkKey, kMSSQL7Keywords},
                                      {Sql::tkDatatype, kMSSQL7Types},
                                      {Sql::tkFunction, kMSSQL7Functions}};
constexpr TWordList kMySQLLists[] = {{Sql::tkKey, kMySQLKeywords},
                                     {Sql::tkDatatype, kMySQLTypes},
                                     {Sql::tkFunction, kMySQLFunctions}};
// To give a dialect a further kind of word, add a pair here. The kind also needs a case in
// TokenAttribute, and one in IsReservedWord if its words are to count as reserved.
constexpr TWordList kOracleLists[] = {
    {Sql::tkKey, kOracleKeywords},         {Sql::tkDatatype, kOracleTypes},
    {Sql::tkException, kOracleExceptions}, {Sql::tkFunction, kOracleFunctions},
    {Sql::tkComment, kOracleCommentWords}, {Sql::tkDefaultPackage, kOraclePackages},
    {Sql::tkPLSQL, kOraclePLSQLWords},     {Sql::tkSQLPlus, kOracleSQLPlusCommands}};
constexpr TWordList kSybaseLists[] = {{Sql::tkKey, kSybaseKeywords}};
constexpr TWordList kIngresLists[] = {{Sql::tkDatatype, kIngresTypes},
                                      {Sql::tkKey, kIngresKeywords},
                                      {Sql::tkFunction, kIngresFunctions}};
constexpr TWordList kMSSQL2KLists[] = {{Sql::tkKey, kMSSQL2KKeywords},
                                       {Sql::tkDatatype, kMSSQL2KTypes},
                                       {Sql::tkFunction, kMSSQL2KFunctions}};

// The returned span refers to arrays with static storage, so a caller may keep it. It owns
// nothing.
std::span<const TWordList> ListsOf(TSQLDialect dialect) {
    switch (dialect) {
    case sqlStandard:
        return kStandardLists;
    case sqlInterbase6:
        return kInterbase6Lists;
    case sqlMSSQL7:
        return kMSSQL7Lists;
    case sqlMySQL:
        return kMySQLLists;
    case sqlOracle:
        return kOracleLists;
    case sqlSybase:
        return kSybaseLists;
    case sqlIngres:
        return kIngresLists;
    case sqlMSSQL2K:
        return kMSSQL2KLists;
    }
    // Reached only by a value that has no case above. The empty span then leaves the table names
    // as the only words in the store.
    return {};
}

using TCharTable = std::array<unsigned char, 256>;

// Covers ASCII letters only and does not depend on the locale. A byte of a UTF-8 sequence is never
// a letter here.
constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Identifier characters: digits, letters, '_', '#', '$', and '@' in the Microsoft dialects.
constexpr TCharTable MakeIdentChars(bool withAt) {
    TCharTable t{};
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // Bytes from 128 up are left out, so a word ends before a non-ASCII letter and UnknownProc
        // takes over there. This is narrower than IdentifierCharSet, which admits those bytes. '#'
        // and '$' continue a word in every dialect, so "tab#1" is a single token.
        t[std::size_t(c)] = IsLetter(ch) || IsDigit(ch) || ch == '_' || ch == '#' || ch == '$' ||
                            (withAt && ch == '@');
    }
    return t;
}

// Character values: '_' 1, letters 2 to 27 ignoring case, '@' 28 in the Microsoft dialects,
// anything else 0.
constexpr TCharTable MakeCharValues(bool withAt) {
    TCharTable t{};
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // Digits, '#' and '$' keep this 0, which makes them equal to each other both in the hash
        // and in the comparison. Letters start at 2 so that they differ from '_' as well: 'a' and
        // 'A' give 2, 'z' and 'Z' give 27.
        unsigned char v = 0;
        if (ch == '_')
            v = 1;
        else if (ch >= 'A' && ch <= 'Z')
            v = static_cast<unsigned char>(ch - 'A' + 2);
        else if (ch >= 'a' && ch <= 'z')
            v = static_cast<unsigned char>(ch - 'a' + 2);
        else if (withAt && ch == '@')
            v = 28;
        t[std::size_t(c)] = v;
    }
    return t;
}

// All four tables are computed at compile time and shared by every highlighter. An object only
// points at one table of each pair, and InitializeKeywordStore switches both pointers together.
constexpr TCharTable kIdentChars = MakeIdentChars(false);
constexpr TCharTable kIdentCharsMS = MakeIdentChars(true);
constexpr TCharTable kCharValues = MakeCharValues(false);
constexpr TCharTable kCharValuesMS = MakeCharValues(true);

bool IsMicrosoft(TSQLDialect dialect) {
    return dialect == sqlMSSQL7 || dialect == sqlMSSQL2K;
}

// The bytes the table sends to the unknown-token routine; they also extend an unknown token.
constexpr bool StartsUnknown(unsigned char c) {
    return c == '#' || c == '$' || c == '`' || c == '\\' || c >= 127;
}

constexpr bool ExtendsUnknown(unsigned char c) {
    // Every byte from 128 up extends the token, so a multi-byte UTF-8 character is not split
    // between two tokens.
    return (c >= 128 && c <= 191) || StartsUnknown(c);
}

// Stricter than the comparison in LookupWord: only ASCII case is ignored, and digits must be
// equal. InitializeKeywordStore uses it so that the table names T1 and T2 both get an entry,
// although they share the key 42.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

} // namespace

// The pointers start at the tables without '@', so they are valid before the dialect is first set.
TSynSQLSyn::TSynSQLSyn() : identChars_(&kIdentChars), charValues_(&kCharValues) {
    // RoleOfAttribute reads these names to choose a role. "Reserved word (PL/SQL)" has no exact
    // entry there, but contains "reserved" and so becomes Keyword; "Table Name" and "Default
    // packages" do have exact entries, which give Type. Keep this in mind when renaming one.
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    dataTypeAttri_ = AddAttribute("Data type");
    dataTypeAttri_->SetStyle(fsBold);
    defaultPackageAttri_ = AddAttribute("Default packages");
    defaultPackageAttri_->SetStyle(fsBold);
    exceptionAttri_ = AddAttribute("Exception");
    exceptionAttri_->SetStyle(fsItalic);
    functionAttri_ = AddAttribute("Function");
    functionAttri_->SetStyle(fsBold);
    identifierAttri_ = AddAttribute("Identifier");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    plsqlAttri_ = AddAttribute("Reserved word (PL/SQL)");
    plsqlAttri_->SetStyle(fsBold);
    spaceAttri_ = AddAttribute("Space");
    sqlPlusAttri_ = AddAttribute("SQL*Plus command");
    sqlPlusAttri_->SetStyle(fsBold);
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    tableNameAttri_ = AddAttribute("Table Name");
    variableAttri_ = AddAttribute("Variable");
    ConnectAttributes();
    // The six pointers are copied into the call as they are at this moment, so their attributes
    // must have been added above.
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
    // SetSQLDialect returns early when the value is already current, so this call fills the
    // keyword store only if dialect_ starts out as some other dialect.
    SetSQLDialect(sqlSybase);
}

std::string_view TSynSQLSyn::BuiltInFilter() {
    return "SQL Files (*.sql)|*.sql";
}

TSynCharSet TSynSQLSyn::IdentifierCharSet() const {
    // The result has two uses: callers get it as the set of word characters, and
    // InitializeKeywordStore splits the word lists by it. A character that occurs inside a listed
    // word must therefore be in the set for that dialect, as '@' is for the Microsoft names.
    TSynCharSet set = MakeCharSet("_", '0', '9') | MakeCharSet({}, 'A', 'Z') |
                      MakeCharSet({}, 'a', 'z') | MakeCharSet({}, 128, 255);
    if (IsMicrosoft(dialect_)) set.set('@');
    if (dialect_ == sqlOracle) {
        set.set('#');
        set.set('$');
    }
    return set;
}

std::string TSynSQLSyn::ExampleText() const {
    // The Sybase and Oracle samples show what is special to them: '@' variables and "@@error" in
    // one, a REM line, a package call and an exception name in the other. The remaining dialects
    // share a neutral text.
    switch (dialect_) {
    case sqlSybase:
        return "/* SQL example (Sybase) */\r\n"
               "declare @Integer int, @Name varchar(30)\r\n"
               "select @Integer = count(*) from sysobjects where type = 'U'\r\n"
               "if @@error <> 0\r\n"
               "  print 'It''s broken'\r\n"
               "go -- end of batch";
    case sqlOracle:
        return "REM SQL example (Oracle)\r\n"
               "DECLARE\r\n"
               "  v_count NUMBER := 0;\r\n"
               "BEGIN\r\n"
               "  SELECT COUNT(*) INTO v_count FROM emp WHERE sal > 1000;\r\n"
               "  DBMS_OUTPUT.PUT_LINE('Count: ' || v_count);\r\n"
               "EXCEPTION\r\n"
               "  WHEN NO_DATA_FOUND THEN NULL;\r\n"
               "END;";
    default:
        return "/* SQL example */\r\n"
               "SELECT name, SUM(amount) AS total -- one row per customer\r\n"
               "  FROM orders\r\n"
               " WHERE amount > 10.5 AND name <> 'It''s'\r\n"
               " GROUP BY name;";
    }
}

void TSynSQLSyn::SetSQLDialect(TSQLDialect value) {
    // Setting the same dialect again costs nothing: the store is not rebuilt and no change is
    // announced.
    if (value == dialect_) return;
    dialect_ = value;
    // String and comment rules differ between dialects, so stored end ranges may be stale.
    SetNeedsFullRescan(true);
    // Must come after dialect_ is set, because the word lists and the character tables are chosen
    // by it. It also comes after the rescan request, since it ends by announcing the change, and
    // the request is then already in place.
    InitializeKeywordStore();
}

// The whole store is rebuilt, because new names may clash with words of the dialect and old ones
// have to go. No full rescan is requested: table names change the kind of a word, but not the
// state in which a line ends.
void TSynSQLSyn::SetTableNames(std::vector<std::string> names) {
    tableNames_ = std::move(names);
    InitializeKeywordStore();
}

void TSynSQLSyn::Assign(const TSynCustomHighlighter& source) {
    // The base class copies its part first. From another SQL highlighter only the dialect is then
    // taken over; the table names of this object stay. A source of another class passes the cast
    // as null and changes nothing further.
    TSynCustomHighlighter::Assign(source);
    if (const auto* sql = dynamic_cast<const TSynSQLSyn*>(&source))
        SetSQLDialect(sql->SQLDialect());
}

// Each step doubles the key, adds the value of the character and keeps the low eight bits. "AND"
// gives 2, then 4 + 15 = 19, then 38 + 5 = 43. A character with eight or more after it has been
// multiplied by a multiple of 256 and no longer counts, so DATETIME and SMALLDATETIME share a key;
// their lengths tell them apart. LookupWord repeats this formula and must stay in step with it.
int TSynSQLSyn::WordKey(std::string_view word) const {
    unsigned key = 0;
    for (unsigned char c : word)
        key = (2 * key + (*charValues_)[c]) & 0xFF;
    return int(key);
}

void TSynSQLSyn::AddKeyword(std::string_view word, int kind) {
    // The entry receives its own copy of the word, so the view passed in need not outlive the
    // call. The store takes ownership of the entry through the unique_ptr.
    keywords_.Add(WordKey(word), std::make_unique<TSynHashEntry>(std::string(word), kind));
}

void TSynSQLSyn::InitializeKeywordStore() {
    // Old entries go first, since their keys may have been computed with the character values of
    // another dialect.
    keywords_.Clear();
    const bool microsoft = IsMicrosoft(dialect_);
    identChars_ = microsoft ? &kIdentCharsMS : &kIdentChars;
    // The tables must be switched before the first AddKeyword, because WordKey reads charValues_.
    // "@@" gives 28 and then 84 with the Microsoft values but 0 with the others, so words filed
    // under the wrong table would not be found again.
    charValues_ = microsoft ? &kCharValuesMS : &kCharValues;

    // In spite of its name, the set holds the characters that belong to a word; whatever is not in
    // it separates the entries of a list.
    TSynCharSet separators = IdentifierCharSet();
    if (dialect_ == sqlStandard) separators.set('-'); // end-exec is one word
    for (const TWordList& list : ListsOf(dialect_))
        EnumerateKeywords(list.kind, list.words, separators,
                          [this](std::string_view word, int kind) { AddKeyword(word, kind); });

    // Table names are added after the dialect's words, so that they can be checked against them. A
    // name already in the store is dropped and the dialect's kind wins: a table called "user"
    // stays a reserved word in Sybase. A name given twice gets one entry.
    for (const std::string& name : tableNames_) {
        bool known = false;
        for (const TSynHashEntry* e = keywords_.Get(WordKey(name)); e && !known; e = e->Next())
            known = SameTextIgnoringCase(e->Keyword(), name);
        if (!known) AddKeyword(name, tkTableName);
    }
    // One announcement after the last word, so listeners do not see a half-filled store.
    NotifyHighlightChange();
}

// Reads the identifier at the start of the text and returns its kind. The hash is built in the
// same pass that finds the end of the word, so the text need not be cut beforehand. The length is
// reported even when the word is unknown, and the pointer may be null. If the text starts with no
// identifier character, the length is 0.
TSynSQLSyn::TtkTokenKind TSynSQLSyn::LookupWord(std::string_view text, int* length) const {
    unsigned key = 0;
    std::size_t len = 0;
    while (len < text.size() && IsIdentChar(static_cast<unsigned char>(text[len]))) {
        key = (2 * key + (*charValues_)[static_cast<unsigned char>(text[len])]) & 0xFF;
        ++len;
    }
    if (length) *length = int(len);
    // The loop stops at the first entry longer than the word, which is correct only while each
    // chain is ordered by rising length. For DATETIME, 8 characters, it ends on reaching
    // SMALLDATETIME with 13.
    for (const TSynHashEntry* e = keywords_.Get(int(key)); e && std::size_t(e->KeywordLen()) <= len;
         e = e->Next()) {
        if (std::size_t(e->KeywordLen()) != len) continue;
        // Letters match ignoring case; digits, '#', '$' and '@' all match one another.
        const std::string& keyword = e->Keyword();
        // The plain values are used here in every dialect, the Microsoft ones included. In Ingres
        // INT4 therefore also matches "int8", since both digits have the value 0. An underscore
        // has the value 1 and matches only another underscore.
        std::size_t i = 0;
        while (i < len && kCharValues[static_cast<unsigned char>(keyword[i])] ==
                              kCharValues[static_cast<unsigned char>(text[i])])
            ++i;
        if (i == len) return TtkTokenKind(e->Kind());
    }
    return tkIdentifier;
}

// Judges the leading identifier only: for "select x" the answer is that for "select". SQL*Plus
// commands, table names and the remark words are in the store but do not count as reserved.
bool TSynSQLSyn::IsReservedWord(std::string_view word) const {
    switch (LookupWord(word)) {
    case tkDatatype:
    case tkDefaultPackage:
    case tkException:
    case tkFunction:
    case tkKey:
    case tkPLSQL:
        return true;
    default:
        return false;
    }
}

// The table is the same for all dialects. Where dialects differ, the routines test dialect_
// themselves, which is why SetSQLDialect does not need to fill the table again.
void TSynSQLSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // The starting choice holds for any byte that no test below claims, among them '#', '$',
        // the backquote, the backslash and the bytes from 127 up.
        TProc proc = &TSynSQLSyn::UnknownProc;
        if (ch == 0)
            proc = &TSynSQLSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynSQLSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynSQLSyn::SpaceProc;
        else if (IsLetter(ch) || ch == '_')
            proc = &TSynSQLSyn::IdentProc;
        else if (IsDigit(ch))
            proc = &TSynSQLSyn::NumberProc;
        else {
            switch (ch) {
            case '\'':
                proc = &TSynSQLSyn::AsciiCharProc;
                break;
            case '"':
                proc = &TSynSQLSyn::StringProc;
                break;
            case '-':
                proc = &TSynSQLSyn::MinusProc;
                break;
            case '/':
                proc = &TSynSQLSyn::SlashProc;
                break;
            // Both signs start a variable in some dialects and are plain symbols in others;
            // VariableProc decides at scan time.
            case '@':
            case ':':
                proc = &TSynSQLSyn::VariableProc;
                break;
            case '!':
            case '%':
            case '*':
            case '^':
                proc = &TSynSQLSyn::SymbolAssignProc;
                break;
            case '&':
                proc = &TSynSQLSyn::AndSymbolProc;
                break;
            case '+':
                proc = &TSynSQLSyn::PlusProc;
                break;
            case '|':
                proc = &TSynSQLSyn::OrSymbolProc;
                break;
            case '<':
                proc = &TSynSQLSyn::LowerProc;
                break;
            case '=':
                proc = &TSynSQLSyn::EqualProc;
                break;
            case '>':
                proc = &TSynSQLSyn::GreaterProc;
                break;
            // These signs are one-byte tokens and never combine with what follows, so "()" gives
            // two.
            case '(':
            case ')':
            case ',':
            case '.':
            case ';':
            case '?':
            case '[':
            case ']':
            case '{':
            case '}':
            case '~':
                proc = &TSynSQLSyn::SymbolProc;
                break;
            default:
                break;
            }
        }
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

void TSynSQLSyn::RestoreRange(TSynRangeValue value) {
    // A stored value above rsString is taken as rsUnknown, so scanning starts in plain code and
    // not in an undefined state.
    range_ = value <= TSynRangeValue(rsString) ? TRangeState(value) : rsUnknown;
}

// Unknown tokens share the identifier attribute, so stray bytes look like ordinary text. The end
// of the line, tkNull, has no attribute and gives a null pointer, which callers must allow for.
TSynHighlighterAttributes* TSynSQLSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkDatatype:
        return dataTypeAttri_;
    case tkDefaultPackage:
        return defaultPackageAttri_;
    case tkException:
        return exceptionAttri_;
    case tkFunction:
        return functionAttri_;
    case tkIdentifier:
    case tkUnknown:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkPLSQL:
        return plsqlAttri_;
    case tkSQLPlus:
        return sqlPlusAttri_;
    case tkString:
        return stringAttri_;
    case tkSymbol:
        return symbolAttri_;
    case tkTableName:
        return tableNameAttri_;
    case tkVariable:
        return variableAttri_;
    default:
        return nullptr;
    }
}

// range_ says whether the position is inside a comment or a string, and it survives from one call,
// and one line, to the next. Only outside both does the byte at run_ choose the routine.
void TSynSQLSyn::NextToken() {
    tokenPos_ = run_;
    switch (range_) {
    case rsComment:
        // AnsiCProc stops before a line break without consuming it and sets no kind at the line
        // end, so both cases are dealt with here. range_ stays rsComment in both, and the comment
        // goes on after the break.
        if (AtEnd())
            tokenId_ = tkNull;
        else if (IsLineBreak(At(run_)))
            LineBreakProc();
        else {
            tokenId_ = tkComment;
            AnsiCProc();
        }
        break;
    case rsString:
        // No tests for the line end or a break are needed in this case, as AsciiCharProc handles
        // the end itself and steps over a break as part of the string.
        AsciiCharProc();
        break;
    default:
        (this->*procTable_[At(run_)])();
        break;
    }
}

// ---- routines of the table

void TSynSQLSyn::NullProc() {
    // Outside comments and strings NextToken does not test for the line end, so this routine
    // reports it. When SkipInnerNul has skipped a zero byte within the line, the token is an
    // unknown one instead.
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynSQLSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynSQLSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynSQLSyn::IdentProc() {
    int length = 0;
    // The view runs from the current byte to the end of the line, and LookupWord finds the end of
    // the word in it. The current byte must be an identifier character: otherwise the length is 0
    // and the position does not move. The table guarantees it for letters and '_', and
    // VariableProc calls here only where '@' is one as well.
    tokenId_ = LookupWord(std::string_view(line_ + run_, std::size_t(lineLength_ - run_)), &length);
    run_ += length;
    // The remark words of a dialect comment out the rest of the line.
    if (tokenId_ == tkComment) SkipToLineBreak();
}

void TSynSQLSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        // A minus sign is accepted inside a number, so "10-5" is one token. Letters are not: "1e5"
        // gives the number 1 and then the word e5.
        if (!(IsDigit(c) || c == '.' || c == '-')) break;
        // Two dots in a row end the number before the first of them, so in "1..10" the token is
        // "1".
        if (c == '.' && At(run_ + 1) == '.') break;
        ++run_;
    }
}

// A single-quoted string, opened here or running on from the previous line; it may span lines.
void TSynSQLSyn::AsciiCharProc() {
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    tokenId_ = tkString;
    // Read before range_ is changed below, since afterwards an opening quote could not be told
    // from a continued string.
    const bool continuing = range_ == rsString;
    const bool mySQL = dialect_ == sqlMySQL;
    // When a continued string has its closing quote as the very next byte, the loop must be
    // skipped: its first step is taken without a test and would run past that quote. For a new
    // string the same first step is what passes the opening quote.
    if (!(continuing && At(run_) == '\'')) {
        range_ = rsString;
        do
            ++run_;
        // In MySQL a quote after a backslash does not end the string; in the other dialects the
        // backslash has no such effect. A doubled quote is not treated specially: 'It''s' comes
        // out as two string tokens, 'It' and 's', next to each other.
        while (run_ < lineLength_ && !IsLineBreak(At(run_)) &&
               !(At(run_) == '\'' && !(mySQL && At(run_ - 1) == '\\')));
    }
    // Only a closing quote leaves the string. If the loop ended at a line break or at the line
    // end, range_ remains rsString and the next call continues from there.
    if (run_ < lineLength_ && At(run_) == '\'') {
        ++run_;
        range_ = rsUnknown;
    }
}

// A double-quoted string, on one line only.
void TSynSQLSyn::StringProc() {
    // range_ is left alone, so a string without a closing quote ends at the line break and the
    // next line is scanned as code.
    tokenId_ = tkString;
    ++run_;
    while (run_ < lineLength_ && !IsLineBreak(At(run_))) {
        const unsigned char c = At(run_);
        // A quote after a backslash is skipped in every dialect, unlike in single-quoted strings,
        // where only MySQL does so.
        if (c == '\\' && At(run_ + 1) == '"') {
            run_ += 2;
            continue;
        }
        ++run_;
        // Of two adjacent quotes the first does not end the string.
        if (c == '"' && At(run_) != '"') return;
    }
}

void TSynSQLSyn::MinusProc() {
    // Two dashes start a comment wherever they occur, with or without a blank after them. A single
    // dash is a symbol of its own, so the sign of "-5" is not part of the number.
    if (At(run_ + 1) == '-') {
        tokenId_ = tkComment;
        SkipToLineBreak();
        return;
    }
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynSQLSyn::SlashProc() {
    const unsigned char next = At(run_ + 1);
    if (next == '*') {
        tokenId_ = tkComment;
        range_ = rsComment;
        run_ += 2;
        AnsiCProc();
        return;
    }
    tokenId_ = tkSymbol;
    run_ += next == '=' ? 2 : 1;
}

// The body of a /* */ comment from `run_`: ends after "*/" or before a line break or the line end.
void TSynSQLSyn::AnsiCProc() {
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        if (c == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            range_ = rsUnknown;
            return;
        }
        if (IsLineBreak(c)) return;
        ++run_;
    }
}

void TSynSQLSyn::VariableProc() {
    const unsigned char c = At(run_);
    // Has to be tested first, because the rules below would make "@@ERROR" a variable. IdentProc
    // gives it the kind found in the store, or tkIdentifier for an unlisted name.
    if (dialect_ == sqlMSSQL7 && c == '@' && At(run_ + 1) == '@') {
        IdentProc(); // the @@ functions are words of the keyword store
        return;
    }
    // '@' is a symbol in MySQL and Oracle and starts a variable elsewhere. ':' is the reverse
    // case: it starts a variable in Oracle and Ingres only. So ":dept_id" is one variable token in
    // Oracle, but in Sybase a symbol followed by an identifier.
    if ((c == '@' && (dialect_ == sqlMySQL || dialect_ == sqlOracle)) ||
        (c == ':' && dialect_ != sqlOracle && dialect_ != sqlIngres)) {
        tokenId_ = tkSymbol;
        ++run_;
        return;
    }
    tokenId_ = tkVariable;
    SkipRun([this](unsigned char c) { return IsIdentChar(c); });
}

// Serves "!=", "%=", "*=" and "^=". Without the equals sign the token is the single byte.
void TSynSQLSyn::SymbolAssignProc() {
    tokenId_ = tkSymbol;
    run_ += At(run_ + 1) == '=' ? 2 : 1;
}

// Takes "&&" and "&=" as one token. At most two bytes are joined, so "&&=" gives "&&" and then
// "=".
void TSynSQLSyn::AndSymbolProc() {
    tokenId_ = tkSymbol;
    const unsigned char next = At(run_ + 1);
    run_ += next == '&' || next == '=' ? 2 : 1;
}

void TSynSQLSyn::PlusProc() {
    tokenId_ = tkSymbol;
    const unsigned char next = At(run_ + 1);
    run_ += next == '+' || next == '=' ? 2 : 1;
}

void TSynSQLSyn::OrSymbolProc() {
    tokenId_ = tkSymbol;
    const unsigned char next = At(run_ + 1);
    run_ += next == '|' || next == '=' ? 2 : 1;
}

void TSynSQLSyn::LowerProc() {
    tokenId_ = tkSymbol;
    const unsigned char next = At(run_ + 1);
    // The three-byte "<<=" has to be tried before the two-byte forms, or it would be cut after
    // "<<". "<>" is not joined: it gives two symbol tokens, which share one attribute and so look
    // like a single sign.
    if (next == '<' && At(run_ + 2) == '=')
        run_ += 3;
    else
        run_ += next == '<' || next == '=' ? 2 : 1;
}

void TSynSQLSyn::EqualProc() {
    tokenId_ = tkSymbol;
    const unsigned char next = At(run_ + 1);
    // Joins "==" and the arrow "=>".
    run_ += next == '=' || next == '>' ? 2 : 1;
}

void TSynSQLSyn::GreaterProc() {
    tokenId_ = tkSymbol;
    const unsigned char next = At(run_ + 1);
    // Joins ">=" and ">>". Unlike "<<=", the sign ">>=" is split, into ">>" and "=".
    run_ += next == '=' || next == '>' ? 2 : 1;
}

void TSynSQLSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynSQLSyn::UnknownProc() {
    // The test for position 0 means that a '#' further along a MySQL line, even after blanks
    // alone, is an unknown token and not a comment.
    if (dialect_ == sqlMySQL && run_ == 0 && At(run_) == '#') {
        // A hash in the first column comments out the line.
        tokenId_ = tkComment;
        SkipToLineBreak();
        return;
    }
    tokenId_ = tkUnknown;
    // Letters do not extend the token, so "#tmp" gives an unknown "#" and then the word "tmp",
    // which is looked up in the usual way.
    SkipRun(ExtendsUnknown);
}

} // namespace quillet
