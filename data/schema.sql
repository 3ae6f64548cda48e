-- The tables of 16pf.mdb.
-- 个性因素: the item bank, one row per item, in table order.
CREATE TABLE 个性因素 (
  题号 INTEGER,
  题目 TEXT,
  答案一 TEXT,
  答案二 TEXT,
  答案三 TEXT,
  答案 TEXT,
  题型 INTEGER
);

-- 用户信息: one test record per saved report. Every field holds the text
-- written into it; the standard scores still aggregate as numbers.
CREATE TABLE 用户信息 (
  姓名 TEXT,
  性别 TEXT,
  年龄 TEXT,
  文化程度 TEXT,
  职业 TEXT,
  年 TEXT,
  月 TEXT,
  日 TEXT,
  兄弟姐妹 TEXT,
  父亲职业 TEXT,
  母亲职业 TEXT,
  A原 TEXT,
  B原 TEXT,
  C原 TEXT,
  E原 TEXT,
  F原 TEXT,
  G原 TEXT,
  H原 TEXT,
  I原 TEXT,
  L原 TEXT,
  M原 TEXT,
  N原 TEXT,
  O原 TEXT,
  Q1原 TEXT,
  Q2原 TEXT,
  Q3原 TEXT,
  Q4原 TEXT,
  A标 TEXT,
  B标 TEXT,
  C标 TEXT,
  E标 TEXT,
  F标 TEXT,
  G标 TEXT,
  H标 TEXT,
  I标 TEXT,
  L标 TEXT,
  M标 TEXT,
  N标 TEXT,
  O标 TEXT,
  Q1标 TEXT,
  Q2标 TEXT,
  Q3标 TEXT,
  Q4标 TEXT,
  测试日期 TEXT,
  编号 TEXT,
  适应与焦虑性 TEXT,
  内向与外向性 TEXT,
  感情用事与安详机警性 TEXT,
  怯懦与果断性 TEXT,
  心理健康人格因素 TEXT,
  专业成就人格因素 TEXT,
  创造力强人格因素 TEXT,
  成长能力人格因素 TEXT
);

-- The statistics read the standard scores and the sex from this narrow
-- index instead of whole rows. The sex comes last, so a query by sex alone
-- still reads the table in its own order. The program adds the index to a
-- file without it.
CREATE INDEX 用户信息_统计 ON 用户信息 (
  A标, B标, C标, E标, F标, G标, H标, I标, L标, M标, N标, O标, Q1标, Q2标, Q3标, Q4标, 性别
);
