-- In a database whose encoding is not UTF-8 the functions read a text as
-- the characters it holds: LATIN1's and WIN1250's no-break space (the one
-- byte A0) is a separator as in UTF-8, WIN1250's en dash (96) a Unicode
-- dash, and Â (C2, which starts a two-byte character in UTF-8) a letter of
-- its own; what they give back is in the database's encoding. Every
-- answer but a count of bytes equals the UTF-8 database's. The client
-- writes UTF-8.
SET client_min_messages = warning;
CREATE DATABASE cnp_latin1 TEMPLATE template0 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C';
CREATE DATABASE cnp_win1250 TEMPLATE template0 ENCODING 'WIN1250' LC_COLLATE 'C' LC_CTYPE 'C';
CREATE DATABASE cnp_utf8 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C';
RESET client_min_messages;

\c cnp_latin1
SET client_encoding = 'UTF8';
SET datestyle = ISO;
CREATE EXTENSION cnp;
SELECT getdatabaseencoding();
SELECT t, cnp_is_valid(t), cnp_reason(t), cnp_compact(t), cnp_is_valid(cnp_compact(t)), octet_length(cnp_compact(t))
FROM (VALUES (E'1800101\u00a0221144'), ('Â' || E'\u00a0'), (E'Â\u00a01800101221144'), ('18001012211ÂÂ'),
             ('1800101221144'), ('')) AS v(t);
SELECT cnp, valid, reason, birth_date, county FROM cnp_decode(E'1800101\u00a0221144');
SELECT cnp, valid, reason, birth_date, county FROM cnp_decode('1800101221144');
SELECT cnp_birth_date(t), cnp_sex(t), cnp_county_code(t), cnp_county(t), cnp_registry_number(t)
FROM (VALUES ('1800101221144'), (E'1800101\u00a0221144')) AS v(t);
SELECT E'1800101\u00a0221144'::cnp;
SELECT E'Â\u00a01800101221144'::cnp;
SELECT E'1\u00a08OO1O1221144'::cnp;
SELECT '1800101ÂÂ1144'::cnp;

\c cnp_win1250
SET client_encoding = 'UTF8';
SET datestyle = ISO;
CREATE EXTENSION cnp;
SELECT getdatabaseencoding();
SELECT t, cnp_is_valid(t), cnp_reason(t), cnp_compact(t), cnp_is_valid(cnp_compact(t)), octet_length(cnp_compact(t))
FROM (VALUES (E'1800101\u00a0221144'), ('Â' || E'\u00a0'), (E'Â\u00a01800101221144'), ('18001012211ÂÂ'),
             ('1800101221144'), (''), (E'1800101\u2013221144'), ('1800101ş21144')) AS v(t);
SELECT cnp, valid, reason, birth_date, county FROM cnp_decode(E'1800101\u2013221144');
SELECT E'180\u20130101\u00a0221144'::cnp;
SELECT E'Â\u00a01800101221144'::cnp;

\c cnp_utf8
SET client_encoding = 'UTF8';
SET datestyle = ISO;
CREATE EXTENSION cnp;
SELECT getdatabaseencoding();
SELECT t, cnp_is_valid(t), cnp_reason(t), cnp_compact(t), cnp_is_valid(cnp_compact(t)), octet_length(cnp_compact(t))
FROM (VALUES (E'1800101\u00a0221144'), ('Â' || E'\u00a0'), (E'Â\u00a01800101221144'), ('18001012211ÂÂ'),
             ('1800101221144'), (''), (E'1800101\u2013221144'), ('1800101ş21144')) AS v(t);
SELECT cnp, valid, reason, birth_date, county FROM cnp_decode(E'1800101\u2013221144');
SELECT E'180\u20130101\u00a0221144'::cnp;
SELECT E'Â\u00a01800101221144'::cnp;

\c cnp_regression
DROP DATABASE cnp_latin1;
DROP DATABASE cnp_win1250;
DROP DATABASE cnp_utf8;
